#include "base/edition.h"
#include "entry/program_main.h"

int main(int argc, char** argv) { return program_main(kQrpEdition, argc, argv); }
