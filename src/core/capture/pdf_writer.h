// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <hpdf.h>
#include <opencv2/core/mat.hpp>

#include <mutex>
#include <string>
#include <vector>

// PDF documents whose every page is one picture at one point per pixel. One
// document at a time: pdf_start, pdf_addPage per page, pdf_end.
//
// A libharu error abandons the document: error_handler records it, the later
// steps do nothing and pdf_end writes no file. The document is written to a
// hidden temporary in the target folder and moved into place only when
// complete, and it never replaces an existing file: a taken name receives a
// free one (see freeFileName), and outPdfPath tells which.
//
// Pictures other than JPEG are stored deflate-compressed; JPEG data is
// embedded byte for byte.
//
// Documents are written from more than one thread (a still in the PDF format
// on the interface thread, a list export in the background): whoever runs
// pdf_start .. pdf_end holds pdfDocumentMutex for the whole document.
extern std::mutex pdfDocumentMutex;

extern HPDF_Doc pdf;
extern std::string outPdfPath;

// 0 when the document was created.
int pdf_start(const char* path);
// Appends a page showing the JPEG (".jpg" or ".jpeg" in any case, embedded
// unchanged) or PNG file. 0 when the page was added.
int pdf_addPage(const char* imagePath);
// Appends a page showing JPEG data held in memory (embedded unchanged).
int pdf_addJpegPage(const unsigned char* data, size_t size);
// Writes the document and releases it. 0 when a file was written; outPdfPath
// is then the path it was written at. Non-zero when nothing was written.
int pdf_end();

// True while a document is open and no libharu error has abandoned it.
bool pdf_usable();
// Changes with every pdf_start: what is loaded into one document (a font)
// is reloaded for the next, even when libharu reuses the handle's address.
unsigned pdf_documentSerial();

// Drops the document being written; nothing is written.
void pdf_abandon();

// Like pdf_end, but the document goes into *bytes instead of a file.
int pdf_endToMemory(std::vector<unsigned char>* bytes);

void error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

// image (BGR, or one channel of gray levels) as a one-page PDF holding a
// JPEG of as many channels at jpegQuality. 0 when written;
// the path written (pdfPath or a free name beside it) goes to *written.
// With textLanguages (as the recognition engine names them) its text layer
// follows when recognition has read the page (addTextLayerLater).
int TempImgToPdf(const char* pdfPath, cv::Mat image, std::string* written = nullptr,
                 const std::string& textLanguages = {}, int jpegQuality = 100);
