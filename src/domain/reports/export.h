// The ASCII export of the current log: quoted, comma-separated lines ending
// CR LF, one a contact.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/logs/log_file.h"
#include "platform/files.h"

struct ContactList;

// The export's bytes.
std::vector<uint8_t> export_bytes(const ContactList& list);
// Writes the export of the list to `name`, the log's ".asc" file.
FileStatus write_export(Files& files, const std::string& name, const ContactList& list);
