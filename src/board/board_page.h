// The board's page: its files, built into the program from src/board/page/
// (scripts/embed-page.cmake), so the program serves them wherever it runs
// and nothing is fetched from anywhere.
#pragma once

#include <cstddef>
#include <string>

struct PageFile {
  const char* path;  // as a request names it: "/index.html"
  const char* type;  // its Content-Type
  const unsigned char* data;
  size_t size;
};

// The file a request's path names, or null.
const PageFile* page_file(const std::string& path);
