// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_job.h"

#include "capture/assist_capture.h"

// Carries out one press and stores its outcomes in the job. The main still must come first:
// whether it got a path decides which name the assist camera's file takes.
void runCapture(CaptureJob& job)
{
    if (job.combined) {
        const CombinedStill combined = insetStill(job.pending, job.assistFrame, job.placement);
        job.still = combined.still;
        job.noAssistPicture = combined.noAssistPicture;
    } else {
        job.still = runMainStill(job.pending);
    }
    if (!job.assistPath.empty()) {
        const std::string& path = job.still.savePath.empty() ? job.assistPathAlone : job.assistPath;
        job.assistWritten =
            writeAssistStill(job.assistFrame, path, job.pending.request.options, &job.assistFailure);
    }
}
