# Cross toolchain for the phone's CPU (arm64) with Debian's cross compiler
# (g++-aarch64-linux-gnu). The libraries are Debian's arm64 packages unpacked into a sysroot of
# their own, ARHUNT_ARM64_SYSROOT (scripts/arm64-sysroot makes it); programs run under
# qemu-aarch64 with that sysroot as their root (docs/android.md).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DARHUNT_ARM64_SYSROOT=<folder> ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT ARHUNT_ARM64_SYSROOT)
  message(FATAL_ERROR "ARHUNT_ARM64_SYSROOT is not set: make the sysroot with scripts/arm64-sysroot <folder>")
endif()
# The compiler checks configure again with the toolchain: hand them the folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARHUNT_ARM64_SYSROOT)
set(CMAKE_SYSROOT ${ARHUNT_ARM64_SYSROOT})
# The C library and the C++ library are the cross compiler's (/usr/aarch64-linux-gnu), the rest
# the sysroot's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the sysroot's files only, and prefixes the paths they give.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
# The VM the host bridge links is the arm64 JDK's; javac stays the machine's own.
set(jdk ${CMAKE_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64)
set(JAVA_JVM_LIBRARY ${jdk}/lib/server/libjvm.so CACHE FILEPATH "")
set(JAVA_INCLUDE_PATH ${jdk}/include CACHE PATH "")
set(JAVA_INCLUDE_PATH2 ${jdk}/include/linux CACHE PATH "")
# LLVM's linker (cmake/build-speed.cmake), which the cross compiler finds only in LLVM's folder.
if(EXISTS /usr/lib/llvm-14/bin/ld.lld)
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT -B/usr/lib/llvm-14/bin)
  endforeach()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${CMAKE_SYSROOT})
