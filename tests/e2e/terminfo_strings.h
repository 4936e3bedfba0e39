// What the terminfo database says a terminal type's keys send, read the way
// the program's terminal library reads it.
#pragma once

#include <string>
#include <vector>

// The string of a capability (such as "kcbt" or "kcbt2") of the terminal
// type; empty when the type does not define it or is not known.
std::string terminfo_string(const std::string& term, const std::string& capability);
// Whether the terminfo database has an entry for the terminal type.
bool terminfo_knows(const std::string& term);

// The forms in which the terminal type sends a key: the string of each of
// the capabilities that its entry defines, or `otherwise` (what terminals
// send for the key) when it defines none of them.
std::vector<std::string> terminfo_key_forms(const std::string& term, const std::vector<std::string>& capabilities,
                                            const std::string& otherwise);
