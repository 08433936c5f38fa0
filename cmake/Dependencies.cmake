# Debian packages the build links; tools/install-deps.sh installs them.
# Each becomes an imported target named dep::<name>.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF 5 REQUIRED)

function(handset_pkg_dep name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(dep::${name} ALIAS PkgConfig::${name})
endfunction()

handset_pkg_dep(lz4 liblz4)
handset_pkg_dep(sqlite3 sqlite3)
handset_pkg_dep(xxhash libxxhash)
handset_pkg_dep(openssl libcrypto)
handset_pkg_dep(dlib dlib-1)
handset_pkg_dep(egl egl)
handset_pkg_dep(glesv2 glesv2)
handset_pkg_dep(speexdsp speexdsp)
handset_pkg_dep(png libpng)
handset_pkg_dep(cjson libcjson)
handset_pkg_dep(cairo cairo)

# Debian's narrow OpenCV packages ship no CMake config; declare the modules we use.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs calib3d objdetect photo)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  add_library(dep::opencv_${module} SHARED IMPORTED GLOBAL)
  set_target_properties(dep::opencv_${module} PROPERTIES
    IMPORTED_LOCATION "${OPENCV_${module}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OPENCV_INCLUDE_DIR}")
endforeach()

find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
find_library(LIBYUV_LIBRARY yuv REQUIRED)
add_library(dep::yuv SHARED IMPORTED GLOBAL)
set_target_properties(dep::yuv PROPERTIES
  IMPORTED_LOCATION "${LIBYUV_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LIBYUV_INCLUDE_DIR}")

# JNI headers only: the natives are loaded by a JVM, never linked against one.
set(HANDSET_JAVA_HOME "/usr/lib/jvm/java-17-openjdk-amd64" CACHE PATH "JDK used to build and run the JVM tests")
find_path(JNI_INCLUDE_DIR jni.h PATHS "${HANDSET_JAVA_HOME}/include" NO_DEFAULT_PATH REQUIRED)
add_library(dep::jni INTERFACE IMPORTED GLOBAL)
set_target_properties(dep::jni PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${JNI_INCLUDE_DIR};${JNI_INCLUDE_DIR}/linux")
