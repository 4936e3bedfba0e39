#include "domain/settings/settings_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

const char BANDI[kBandCount][4] = {"160", "80", "40", "20", "15", "10", "02"};
const char MODEI[kModeCount][4] = {"CW", "SSB", "FM", "DIG"};

namespace {

constexpr const char* kSettingsName = "vorak.cfg";

// Index of text in a table of names, or the table's size when it is none.
template <size_t Count>
int16_t index_in(const char (&table)[Count][4], const char* text) {
  int16_t i = 0;
  while (i < static_cast<int16_t>(Count) && std::strcmp(text, table[i]) != 0) ++i;
  return i;
}

// Offsets of the members in the file.
constexpr int kOffPCALL = 0, kOffPCLAS = 11, kOffPSECT = 16, kOffPBAND = 21, kOffPMODE = 25, kOffPLOGR = 29,
              kOffPOPER = 37, kOffPTIMEZONE = 45, kOffPBTIME1 = 49, kOffCTX = 53, kOffMarks = 109, kOffPOWER = 118;

}  // namespace

int16_t VALIDBAND(State& s) {
  s.settings.BA = index_in(BANDI, s.form.FIELD[F_BAND].STRBUF);
  return s.settings.BA < kBandCount ? 1 : 0;
}

int16_t VALIDMODE(State& s) {
  s.settings.MO = index_in(MODEI, s.form.FIELD[F_MODE].STRBUF);
  return s.settings.MO < kModeCount ? 1 : 0;
}

void encode_settings(const STNPARAM& p, uint8_t* bytes) {
  put_text(bytes + kOffPCALL, p.PCALL, sizeof p.PCALL);
  put_text(bytes + kOffPCLAS, p.PCLAS, sizeof p.PCLAS);
  put_text(bytes + kOffPSECT, p.PSECT, sizeof p.PSECT);
  put_text(bytes + kOffPBAND, p.PBAND, sizeof p.PBAND);
  put_text(bytes + kOffPMODE, p.PMODE, sizeof p.PMODE);
  put_text(bytes + kOffPLOGR, p.PLOGR, sizeof p.PLOGR);
  put_text(bytes + kOffPOPER, p.POPER, sizeof p.POPER);
  put_u32(bytes + kOffPTIMEZONE, static_cast<uint32_t>(p.PTIMEZONE));
  put_u32(bytes + kOffPBTIME1, static_cast<uint32_t>(p.PBTIME1));
  for (int b = 0; b < kBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) put_u16(bytes + kOffCTX + 8 * b + 2 * m, static_cast<uint16_t>(p.CTX[b][m]));
  const uint8_t marks[9] = {p.PAX, p.PEX, p.PCX, p.PMX, p.PPX, p.P1X, p.P9X, p.P5X, p.P3X};
  std::memcpy(bytes + kOffMarks, marks, sizeof marks);
  bytes[kOffPOWER] = static_cast<uint8_t>(p.POWER);
}

// The bytes the file has replace the beginning of p's own image, so a short
// file changes only the members (and parts of members) it reaches.
void decode_settings(const uint8_t* bytes, size_t size, STNPARAM& p) {
  uint8_t image[kStnparamSize];
  encode_settings(p, image);
  if (size > 0) std::memcpy(image, bytes, std::min(size, static_cast<size_t>(kStnparamSize)));
  auto text = [&](char* member, size_t width, int offset) {
    copy_text(member, width, reinterpret_cast<const char*>(image + offset));
  };
  // copy_text reads at most width - 1 bytes, so a member without its NUL is
  // cut and never read past.
  text(p.PCALL, sizeof p.PCALL, kOffPCALL);
  text(p.PCLAS, sizeof p.PCLAS, kOffPCLAS);
  text(p.PSECT, sizeof p.PSECT, kOffPSECT);
  text(p.PBAND, sizeof p.PBAND, kOffPBAND);
  text(p.PMODE, sizeof p.PMODE, kOffPMODE);
  text(p.PLOGR, sizeof p.PLOGR, kOffPLOGR);
  text(p.POPER, sizeof p.POPER, kOffPOPER);
  p.PTIMEZONE = static_cast<int32_t>(get_u32(image + kOffPTIMEZONE));
  p.PBTIME1 = static_cast<int32_t>(get_u32(image + kOffPBTIME1));
  for (int b = 0; b < kBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) p.CTX[b][m] = static_cast<int16_t>(get_u16(image + kOffCTX + 8 * b + 2 * m));
  const uint8_t* marks = image + kOffMarks;
  p.PAX = marks[0];
  p.PEX = marks[1];
  p.PCX = marks[2];
  p.PMX = marks[3];
  p.PPX = marks[4];
  p.P1X = marks[5];
  p.P9X = marks[6];
  p.P5X = marks[7];
  p.P3X = marks[8];
  p.POWER = static_cast<int8_t>(image[kOffPOWER]);
}

int16_t RDPFILE(State& s, const char* FNAME, uint8_t* BUFFER, int16_t BUFFSIZE, FileStatus* status) {
  std::vector<uint8_t> bytes;
  size_t wanted = BUFFSIZE > 0 ? static_cast<size_t>(BUFFSIZE) : 0;
  FileStatus read = s.platform.files().read(FNAME, bytes, wanted);
  if (status != nullptr) *status = read;
  if (!read.ok) {
    if (!s.platform.files().exists(FNAME)) s.platform.files().write(FNAME, {});
    return 1;
  }
  size_t got = std::min(wanted, bytes.size());
  if (got > 0) std::memcpy(BUFFER, bytes.data(), got);
  return 0;
}

FileStatus WRPFILE(State& s, const char* FNAME, const uint8_t* BUFFER, int16_t BUFFSIZE) {
  size_t size = BUFFSIZE > 0 ? static_cast<size_t>(BUFFSIZE) : 0;
  return s.platform.files().write(FNAME, std::vector<uint8_t>(BUFFER, BUFFER + size));
}

FileStatus SAVEPFILE(State& s) {
  int16_t band_ok = VALIDBAND(s);
  int16_t mode_ok = VALIDMODE(s);
  STNPARAM& p = s.settings.EFILE;
  copy_text(p.PCALL, s.form.FIELD[F_STATION].STRBUF);
  copy_text(p.PCLAS, s.form.FIELD[F_CLASS].STRBUF);
  copy_text(p.PSECT, s.form.FIELD[F_SECTION].STRBUF);
  copy_text(p.PBAND, s.form.FIELD[F_BAND].STRBUF);
  copy_text(p.PMODE, s.form.FIELD[F_MODE].STRBUF);
  copy_text(p.PLOGR, s.form.FIELD[F_LOGGER].STRBUF);
  copy_text(p.POPER, s.form.FIELD[F_OPERATOR].STRBUF);
  p.PTIMEZONE = s.clock.TIMEZONE;
  p.PBTIME1 = s.rate.BTIME1;
  if (band_ok && mode_ok) p.CTX[s.settings.BA][s.settings.MO] = s.list.K;
  p.PAX = s.clock.AX;
  p.PEX = s.clock.EX;
  p.PCX = s.clock.CX;
  p.PMX = s.clock.MX;
  p.PPX = s.clock.PX;
  p.P1X = s.clock.T1X;
  p.P9X = s.clock.T9X;
  p.P5X = s.clock.T5X;
  p.P3X = s.clock.T3X;
  uint8_t image[kStnparamSize];
  encode_settings(p, image);
  return WRPFILE(s, kSettingsName, image, kStnparamSize);
}

int16_t LOADPFILE(State& s) {
  if (!s.platform.files().exists(kSettingsName)) return 0;
  uint8_t image[kStnparamSize];
  encode_settings(s.settings.EFILE, image);
  FileStatus read;
  RDPFILE(s, kSettingsName, image, kStnparamSize, &read);
  if (!read.ok && read.error == kNotRegularFile) {
    // A FIFO, device or link in its place is never read: the built-in settings stay.
    show_error_line(s, file_error_text("unable to read", kSettingsName, read.error) + "; built-in settings used");
    return 0;
  }
  decode_settings(image, kStnparamSize, s.settings.EFILE);

  const STNPARAM& p = s.settings.EFILE;
  const char* texts[F_OPERATOR + 1] = {p.PCALL, p.PCLAS, p.PSECT, p.PBAND, p.PMODE, p.PLOGR, p.POPER};
  for (int i = F_STATION; i <= F_OPERATOR; ++i) copy_text(s.form.FIELD[i].STRBUF, texts[i]);
  s.clock.TIMEZONE = p.PTIMEZONE;
  s.rate.BTIME1 = p.PBTIME1;
  s.clock.AX = p.PAX;
  s.clock.EX = p.PEX;
  s.clock.CX = p.PCX;
  s.clock.MX = p.PMX;
  s.clock.PX = p.PPX;
  s.clock.T1X = p.P1X;
  s.clock.T9X = p.P9X;
  s.clock.T5X = p.P5X;
  s.clock.T3X = p.P3X;

  // The texts reach the screen as cells only, whatever bytes the file held.
  for (int i = F_STATION; i <= F_OPERATOR; ++i) {
    const SCRNPARAM& f = s.form.FIELD[i];
    s.console.window(f.VSX, f.VSY, f.VEX, f.VEY);
    s.console.clrscr();
    MSG2SCR(s, f.STRBUF, 15, f.VSX, f.VSY);
  }
  return 1;
}
