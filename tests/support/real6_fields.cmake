# real6_fields.h, a header alone, which the exact model here and the
# arithmetic benchmark (bench/) both take, declared once for whichever of
# the two a build configures first.
include_guard(GLOBAL)
add_library(real6_fields INTERFACE)
target_include_directories(real6_fields INTERFACE ${CMAKE_CURRENT_LIST_DIR})
