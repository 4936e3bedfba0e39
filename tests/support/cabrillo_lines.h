// The QSO lines of a Cabrillo log, cut to what a test compares.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The QSO lines of a call, each cut to its tag, its sent call and the call worked.
inline std::vector<std::string> qso_lines_of(const std::string& cabrillo, const std::string& call) {
  std::vector<std::string> lines;
  std::istringstream in(cabrillo);
  for (std::string line; std::getline(in, line);) {
    if (line.find("QSO: ") == std::string::npos || line.find(" " + call + " ") == std::string::npos) continue;
    std::istringstream words(line);
    std::string tag, frequency, mode, date, time, sent, klass, section, worked;
    words >> tag >> frequency >> mode >> date >> time >> sent >> klass >> section >> worked;
    lines.push_back(tag + " " + sent + " " + worked);
  }
  return lines;
}
