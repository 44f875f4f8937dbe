// The shared library's exports: forced into each of its sources before
// anything else (-include), so that the public headers are first read
// here, between the pragmas, and everything they declare keeps default
// visibility. Everything else the sources declare is hidden by
// -fvisibility=hidden; libquorvel.map then keeps out of the dynamic table
// the C++ library's templates that the library instantiates. The static
// library is compiled without this file.
#pragma once
#pragma GCC visibility push(default)
#include <quorvel/quorvel.h>
#pragma GCC visibility pop
