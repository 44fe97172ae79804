#include "capture/capture_job.h"

#include "camera/ivideotread.h"
#include "capture/assist_capture.h"
#include "imaging/enlarge.h"

void runCapture(CaptureJob& job, IVideoTread* thread)
{
    if (job.combined) {
        const CombinedStill combined =
            thread->CombineMainAssistImage(job.combinedPath, job.byCode, job.placement);
        job.still = combined.still;
        job.noAssistPicture = combined.noAssistPicture;
    } else {
        job.still = runMainStill(job.pending);
    }
    const std::string& written = job.still.savePath;
    // Multi-pdf writes JPEG pages whatever the format: the file decides.
    const bool pdf = written.size() >= 4 && written.compare(written.size() - 4, 4, ".pdf") == 0;
    if (!written.empty() && !pdf && !job.enlargeTo.empty()) {
        job.enlarged = enlargeToResolution(written, job.enlargeTo, job.rotation);
    }
}
