# SPDX-License-Identifier: GPL-3.0-or-later
# Every outside library, found once; scripts/deps installs the Debian packages behind them.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Multimedia SerialPort Test LinguistTools)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs)
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavdevice libavcodec libswscale libavutil libavfilter)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
add_library(Calmerix::hpdf UNKNOWN IMPORTED)
set_target_properties(Calmerix::hpdf PROPERTIES IMPORTED_LOCATION ${HPDF_LIBRARY}
                                                INTERFACE_INCLUDE_DIRECTORIES ${HPDF_INCLUDE_DIR})

find_library(ZINT_LIBRARY NAMES zint REQUIRED)
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
add_library(Calmerix::zint UNKNOWN IMPORTED)
set_target_properties(Calmerix::zint PROPERTIES IMPORTED_LOCATION ${ZINT_LIBRARY}
                                                INTERFACE_INCLUDE_DIRECTORIES ${ZINT_INCLUDE_DIR})
