#include "base/edition.h"

// The QRP edition: five watts or less, power multiplier 5.
const Edition kQrpEdition = {
    "qvorak", "FD Contest QRP Station", 27, 25, 50, "QVORAK", "Q V O R A K", 17, 56, 5,
};
