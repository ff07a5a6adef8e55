import mmap
from typing import Literal, Tuple, Union, overload

import numpy
import numpy.typing as npt

# What the functions read six-byte values from: an array of dtype (V6) or
# S6, a uint8 array whose last axis is 6, or a bytes-like object.
SixByteValues = Union[npt.NDArray[numpy.void], npt.NDArray[numpy.bytes_], npt.NDArray[numpy.uint8], bytes, bytearray,
                      memoryview, mmap.mmap]
Mask = npt.NDArray[numpy.bool_]

__version__: str
dtype: numpy.dtype[numpy.void]

def to_double(a: SixByteValues) -> npt.NDArray[numpy.float64]: ...
@overload
def from_double(x: npt.ArrayLike, *, out: None = ..., errors: Literal["raise"] = ...) -> npt.NDArray[numpy.void]: ...
@overload
def from_double(x: npt.ArrayLike, *, out: SixByteValues, errors: Literal["raise"] = ...) -> SixByteValues: ...
@overload
def from_double(x: npt.ArrayLike, *, out: None = ..., errors: Literal["mask"]) -> Tuple[npt.NDArray[numpy.void], Mask]: ...
@overload
def from_double(x: npt.ArrayLike, *, out: SixByteValues, errors: Literal["mask"]) -> Tuple[SixByteValues, Mask]: ...
def format(a: SixByteValues, width: int = ..., decimals: int = ...) -> npt.NDArray[numpy.str_]: ...
@overload
def parse(strings: Union[str, bytes, npt.ArrayLike], *, errors: Literal["raise"] = ...) -> npt.NDArray[numpy.void]: ...
@overload
def parse(strings: Union[str, bytes, npt.ArrayLike], *, errors: Literal["mask"]) -> Tuple[npt.NDArray[numpy.void], Mask]: ...

__all__: list[str]
