#include "board/board_options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "entry/value_options.h"

bool parse_listen(const std::string& text, std::string& address, int& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::atoi(digits.c_str());
  if (number > 65535) return false;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) host = kBoardDefaultAddress;
  address = host;
  port = number;
  return true;
}

Why parse_board_options(int argc, char** argv, BoardOptions& options, const char* (*environment)(const char* name)) {
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);  // as argv ends
  int count = argc;
  std::string secret_file;
  if (Why why = take_club_options(count, args.data(), options.club, secret_file); !why.ok()) return why;
  std::string listen;
  int taken = 0;
  Why why = take_value_options(
      count, args.data(),
      {{"--folder", &options.folder, true}, {"--listen", &listen, true}, {"--club-file", &options.club_file, true}},
      taken);
  if (!why.ok()) return why;
  for (int i = 1; i < count; ++i) {
    const std::string word = args[static_cast<size_t>(i)];
    if (word == "--qrp") {
      options.qrp = true;
    } else if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else {
      return Why::because("unknown argument '" + word + "'");
    }
  }
  if (options.help || options.version) return {};
  if (!listen.empty() && !parse_listen(listen, options.address, options.port))
    return Why::because("--listen: '" + listen + "' is not ADDRESS:PORT");
  // The board claims no position's name; the club options want one all the same.
  if (options.club.position.empty()) options.club.position = "BOARD";
  why = settle_club_options(options.club, secret_file, environment, "board");
  if (!why.ok()) return why;
  if (options.club.club() == !options.folder.empty())
    return Why::because(options.folder.empty()
                            ? "name the club's hub (--hub URL --hub-secret FILE) or a folder of logs (--folder DIR)"
                            : "--folder goes without --hub: the board reads one or the other");
  return {};
}
