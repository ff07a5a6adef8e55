// The entry of pairvalue, which runs its main routine (pairvalue.cpp).

#include "pairvalue.h"

int main() { return pairvalue_main(); }
