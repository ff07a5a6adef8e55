# The run time's core, everything but the platform layer: the frame, the
# text channels, integers as text, the checked divisions, the raw streams,
# Real6 and its conversions to and from double over arrays, decimal
# scaling and reals as text. It reaches the system through
# platform/platform.h alone.
set(runtime_folder_sources
    frame.cpp
    text_channel.cpp
    integer_text.cpp
    checked_division.cpp
    integer_arithmetic.cpp
    raw_stream.cpp
    real6.cpp
    real6_double_arrays.cpp
    decimal_scaling.cpp
    real_text.cpp)
