// The entry of twothirds, which runs its main routine (twothirds.cpp).

#include "twothirds.h"

int main() { return twothirds_main(); }
