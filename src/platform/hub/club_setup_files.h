// The files of a club's hub folder, as --club-setup writes them: the folder
// itself, owner-only; the secret files and hub.conf, mode 600, each written
// to a new temporary file (never through a link that is there) and renamed
// into place, so that a reader sees the whole file or none.
#pragma once

#include <string>

#include "base/why.h"

// Makes `dir` (mode 700) when it is missing. Refuses a link, a file that is
// not a folder and a folder others may write to. Ok when fit, else why not.
Why make_private_folder(const std::string& dir);

// Writes `text` as `dir`/`name`, mode 600, replacing the file that is there.
// Ok when written, else why not.
Why write_private_file(const std::string& dir, const std::string& name, const std::string& text);

// A new password: 32 random bytes from the kernel, as 64 hex digits; empty
// when the kernel gives none.
std::string random_password();

// The bcrypt hash ("$2b$11$...") of `password` that the hub checks it with;
// empty when it cannot be made.
std::string bcrypt_hash(const std::string& password);
