// Operations whose engine family has not landed yet: each gives its failure value.
#include "fpdf_engine.h"

extern "C" {

}  // extern "C"
