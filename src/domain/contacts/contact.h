// One logged contact and the doubly linked list that holds the log in memory.
#pragma once

#include <cstdint>

// A contact as the log holds it. The upper-case members are the fields of the
// 47-byte record, in file order, named as the record's layout names them; the
// record is written and read member by member (domain/logs/log_file.cpp), so
// the in-memory layout does not matter. The links are the list's own: the
// record's link words are written from the contacts' places.
struct LoggedContact {
  char OPERATOR[8];  // at most 7 characters and NUL
  char LOGGER[8];
  char CALL[11];  // at most 10 characters and NUL
  char CLASS[5];  // at most 4 characters and NUL
  char SECTION[5];
  int8_t OUTHR;  // UTC hour, 0 to 23
  int8_t OUTMN;
  int8_t OUTSE;
  int8_t OUTMM;          // month, 1 to 12
  int8_t OUTDD;          // day of the month
  uint8_t OUTYY;         // years since 1900; unsigned so that 2028 to 2155 fit
  LoggedContact* newer;  // the next more recent contact in the list; null at the tail
  LoggedContact* older;  // the next older contact in the list; null at the head
};
