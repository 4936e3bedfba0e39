// The names of the files that the program keeps in its folder.
#pragma once

#include <string>

// Whether `name` (a name in the program's folder, without a path) is one of
// the program's own files: the settings, a log of any band and mode fit for
// a file name with its backup, export and journal, a journal kept aside
// (".bad", ".bad2", ...), the temporary file of a save (".tmp") or the
// folder's lock, whether or not it exists yet.
bool is_program_file_name(const std::string& name);
