#include "base/edition.h"

// The standard edition: power multiplier 2.
const Edition kStandardEdition = {
    "vorak", "FD Contest Station", 31, 29, 52, "VORAK", "V O R A K", 18, 55, 2,
};
