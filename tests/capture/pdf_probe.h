#pragma once

// bench/capture includes the PDF reader by this path.
#include "support/pdf_probe.h"
