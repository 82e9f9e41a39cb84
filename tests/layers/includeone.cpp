// Includes the one header that a layer check names.
#include UAC_HEADER
