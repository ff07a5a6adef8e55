/* The run time's platform layer measures code addresses from the image's
   first byte, __executable_start, which GNU ld defines for programs but
   not for shared objects; this defines it as a position-independent
   program's link does. Given to the link as an input file, it adds to the
   default script and replaces nothing. */
PROVIDE_HIDDEN(__executable_start = SEGMENT_START("text-segment", 0));
