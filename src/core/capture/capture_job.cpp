/*
 * Carries out one press on the data held in the job and leaves the results there. The main still
 * goes first because its saved path decides both whether an enlargement follows and which name the
 * assist file takes.
 */
#include "capture/capture_job.h"

#include "capture/assist_capture.h"
#include "imaging/enlarge.h"

void runCapture(CaptureJob& job)
{
    if (job.combined) {
        const CombinedStill combined = insetStill(job.pending, job.assistFrame, job.placement);
        job.still = combined.still;
        job.noAssistPicture = combined.noAssistPicture;
    } else {
        job.still = runMainStill(job.pending);
    }
    // Empty means the main still wrote nothing, which rules out the enlargement but not the assist
    // file.
    const std::string& written = job.still.savePath;
    // Multi-pdf writes JPEG pages whatever the format: the file decides.
    const bool pdf = written.size() >= 4 && written.compare(written.size() - 4, 4, ".pdf") == 0;
    if (!written.empty() && !pdf && !job.enlargeTo.empty()) {
        job.enlarged = enlargeToResolution(written, job.enlargeTo, job.rotation);
    }
    if (!job.assistPath.empty()) {
        const std::string& path = written.empty() ? job.assistPathAlone : job.assistPath;
        job.assistWritten =
            writeAssistStill(job.assistFrame, path, job.pending.request.options, &job.assistFailure);
    }
}
