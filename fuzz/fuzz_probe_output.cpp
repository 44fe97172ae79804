// SPDX-License-Identifier: GPL-3.0-or-later
// The mode probe's output as the companion tool's pipe hands it over, in
// pieces that may end anywhere, and the resolution list and open size the
// window builds from it.

#include "app/globals.h"
#include "camera/probe_parser.h"
#include "camera/resolution_choice.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    // The first byte chooses where the pipe cuts the rest.
    const int step = size > 0 ? 1 + data[0] % 64 : 1;
    ProbeOutput whole;
    ProbeOutput pieces;
    whole.append(bytes);
    for (int at = 0; at < bytes.size(); at += step)
        pieces.append(bytes.mid(at, step));
    if (!bytes.contains('\0'))
        FUZZ_CHECK(whole.all() == pieces.all());

    QStringList resList{"stale"};
    QStringList fpsList{"stale"};
    pieces.parse(resList, fpsList);
    FUZZ_CHECK(resList.size() == fpsList.size());
    QList<ProbeMode> modes;
    for (int i = 0; i < resList.size(); ++i) {
        ProbeMode mode;
        splitResolution(resList[i], mode.width, mode.height);
        mode.fps = fpsList[i].toInt();
        modes.append(mode);
    }

    // The second byte picks the interpolated resolutions the model offers.
    bool* const offered[] = {&is500wTo800w,   &is800wTo1000w,  &is800wTo1300w,  &is800wTo1200w,
                             &is1100wTo1300w, &is1100wTo1400w, &is1100wTo1500w, &is1100wTo1600w};
    for (size_t i = 0; i < sizeof offered / sizeof offered[0]; ++i)
        *offered[i] = size > 1 && (data[1] >> i & 1);
    for (const bool mainDevice : {true, false}) {
        const ResolutionPlan plan = planResolutions(modes, mainDevice);
        FUZZ_CHECK(plan.resList.size() == plan.fpsList.size());
        if (plan.resList.isEmpty()) {
            FUZZ_CHECK(plan.selected == -1);
            continue;
        }
        FUZZ_CHECK(plan.selected >= 0 && plan.selected < plan.resList.size());
        FUZZ_CHECK(plan.openWidth > 0 && plan.openHeight > 0);
        for (const QString& entry : plan.resList) {
            int width = 0;
            int height = 0;
            QString fps;
            planChange(entry, plan.resList, plan.fpsList, width, height, fps);
        }
    }
    ProbeMode assist;
    FUZZ_CHECK(chooseAssistMode(modes, assist) == !modes.isEmpty());
    return 0;
}
