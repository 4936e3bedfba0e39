// What the radio's dial means for the log: its frequency as one of the
// program's band names, its Hamlib mode as one of the program's modes. Plain
// tables without Hamlib, so that the program's logic can use them.
#pragma once

#include <cstdint>

// The band name ("160" ... "10", "06", "02", "222", "432", "902", "1G2")
// whose edges hold the frequency, edges included; nullptr outside every band
// of the table. Never "SAT": the dial does not tell a satellite contact.
const char* band_of_frequency(uint64_t hertz);

// The program's mode ("CW", "SSB", "FM", "DIG") for a Hamlib mode name as
// Hamlib spells it ("CWR", "USB", "PKTUSB"); nullptr for every other name.
const char* mode_of_rig_mode(const char* hamlib_mode);
