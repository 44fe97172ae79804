// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/resolution_choice.h"

#include "app/globals.h"
#include "camera/probe_parser.h"

namespace {

// Decides which sizes the resolution list offers and which mode is opened for each.
// planResolutions filters the probed modes, picks the tallest to open and, for the main camera,
// puts the interpolated sizes of the set flags in front. planChange takes a picked entry and lets
// GetActualOpenResolution replace an interpolated size by the mode to open. resList and fpsList
// run in parallel: an index means the same mode in both, so they must grow together.
QString sizeText(int w, int h)
{
    return QString("%1x%2").arg(w).arg(h);
}

struct InsertFamily
{
    // Points at the global itself, so the list, built once, still sees every later change of the
    // flag.
    const bool* flag;
    QStringList entries; // main entry first, then the lesser ones
};

const QList<InsertFamily>& insertFamilies()
{
    static const QList<InsertFamily> families = {
        {&is500wTo800w, {"3264x2448"}},
        {&is800wTo1000w, {"3672x2856"}},
        {&is800wTo1200w, {"4000x3000"}},
        {&is800wTo1300w, {"4208x3120"}},
        {&is1100wTo1300w, {"4208x3120"}},
        {&is1100wTo1400w, {"4320x3240"}},
        {&is1100wTo1500w, {"4416x3312"}},
        {&is1100wTo1600w, {"4608x3456", "4208x3120"}},
        {&is1100wTo1800w, {"4896x3672", "4608x3456", "4208x3120"}},
        {&is1300wTo1600w, {"4608x3456"}},
        {&is1300wTo1800w, {"4896x3672", "4608x3456"}},
        {&is1300wTo2200w, {"5412x4056", "4896x3672", "4608x3456"}},
        {&is1600wTo1800w, {"4896x3672"}},
        {&is1600wTo2000w, {"5152x3864", "4896x3672"}},
        {&is1600wTo2100w, {"5412x4056", "4896x3672"}},
    };
    return families;
}

int heightOf(const QString& entry)
{
    // An entry without an 'x' leaves the zeros, so it counts as height 0.
    int w = 0, h = 0;
    splitResolution(entry, w, h);
    return h;
}

} // namespace

int firstOfGreatestHeight(const QStringList& resList)
{
    int best = -1;
    int bestHeight = 0;
    for (int i = 0; i < resList.size(); ++i) {
        const int h = heightOf(resList[i]);
        // The strict comparison keeps the earlier of two equal heights: of 4208x3120 and 4160x3120
        // the one listed first. Testing best < 0 makes any non-empty list yield an index, even if
        // all heights are 0.
        if (best < 0 || h > bestHeight) {
            best = i;
            bestHeight = h;
        }
    }
    return best;
}

void addInsertResolution(QStringList& resList, QStringList& fpsList, const QString& fps)
{
    QString main;
    for (const InsertFamily& family : insertFamilies()) {
        if (!*family.flag) {
            continue;
        }
        // Prepending backwards keeps the family's order: for is1100wTo1800w 4208x3120 goes in
        // first, then 4608x3456 before it, and the main entry 4896x3672 ends up in front.
        for (int i = family.entries.size() - 1; i >= 1; --i) {
            resList.prepend(family.entries[i]);
            fpsList.prepend(fps);
        }
        // With several flags set, the lesser entries of each family are added, but only the last
        // family's main entry.
        main = family.entries.first();
    }
    if (!main.isEmpty()) {
        resList.prepend(main);
        fpsList.prepend(fps);
    }
}

void CheckPhotoIsNeedInsert(int width, int height)
{
    const QString size = sizeText(width, height);
    isPhoto500wTo800w = is500wTo800w && size == "3264x2448";
    isPhoto800wTo1200w = is800wTo1200w && size == "4000x3000";
    isPhoto800wTo1300w = is800wTo1300w && size == "4208x3120";
    is800wTo1000w = size == "3672x2856";
}

void GetActualOpenResolution(int& width, int& height, const QStringList& resList)
{
    // Taken before width and height are overwritten; all tests below compare the size asked for.
    const QString size = sizeText(width, height);
    auto is = [&](std::initializer_list<const char*> sizes) {
        for (const char* s : sizes) {
            if (size == QLatin1String(s)) {
                return true;
            }
        }
        return false;
    };
    // When both are listed, 4160x3104 wins over 4160x3120; 4208x3120 remains when neither is.
    auto fallbackA = [&]() {
        QString open = "4208x3120";
        if (resList.contains("4160x3120")) {
            open = "4160x3120";
        }
        if (resList.contains("4160x3104")) {
            open = "4160x3104";
        }
        return open;
    };
    auto fallbackB = [&]() {
        return resList.contains("4656x3496") ? QString("4656x3496") : QString("4608x3456");
    };

    const bool row1 = is500wTo800w && is({"3264x2448"});
    const bool row2 = is({"3672x2856"});
    const bool row3 = is800wTo1200w && is({"4000x3000"});
    const bool row4 = is800wTo1300w && is({"4208x3120"});
    QString open;
    if (row1) {
        open = "2592x1944";
    } else if (row2 || row3 || row4) {
        open = "3264x2448";
    } else if ((is1100wTo1300w && is({"4208x3120"})) || (is1100wTo1400w && is({"4320x3240"})) ||
               (is1100wTo1500w && is({"4416x3312"})) || (is1100wTo1600w && is({"4208x3120", "4608x3456"})) ||
               (is1100wTo1800w && is({"4208x3120", "4608x3456", "4896x3672"}))) {
        open = "3840x2880";
    } else if ((is1300wTo1600w && is({"4608x3456"})) || (is1300wTo1800w && is({"4608x3456", "4896x3672"})) ||
               (is1300wTo2200w && is({"4608x3456", "4896x3672", "5412x4056"}))) {
        open = fallbackA();
    } else if ((is1600wTo1800w && is({"4896x3672"})) || (is1600wTo2000w && is({"4896x3672", "5152x3864"})) ||
               (is1600wTo2100w && is({"4896x3672", "5412x4056"}))) {
        open = fallbackB();
    }
    isPhoto500wTo800w = row1;
    is800wTo1000w = !row1 && row2;
    isPhoto800wTo1200w = !row1 && !row2 && row3;
    isPhoto800wTo1300w = !row1 && !row2 && !row3 && row4;
    // Still empty when the size belongs to no set flag: the camera is then opened at the size
    // asked for.
    if (!open.isEmpty()) {
        splitResolution(open, width, height);
    }
}

ResolutionPlan planResolutions(const QList<ProbeMode>& modes, bool mainDevice)
{
    ResolutionPlan plan;
    for (const ProbeMode& m : modes) {
        // 1280x720 is exactly 921600 pixels and passes; 1024x768, with 786432, does not. The
        // product is taken in 64 bits so that large sizes cannot overflow.
        if (m.width > 0 && m.height > 0 && qint64(m.width) * m.height >= 921600 &&
            !(m.width == 3264 && m.height == 1836)) {
            plan.resList.prepend(sizeText(m.width, m.height));
            plan.fpsList.prepend(QString::number(m.fps));
        }
    }
    if (plan.resList.isEmpty()) {
        return plan;
    }
    // Chosen before the interpolated sizes join the list, so the mode to open is one the probe
    // reported.
    const int best = firstOfGreatestHeight(plan.resList);
    splitResolution(plan.resList[best], plan.openWidth, plan.openHeight);
    plan.openFps = plan.fpsList.value(best);
    if (mainDevice) {
        const int natives = plan.resList.size();
        addInsertResolution(plan.resList, plan.fpsList, plan.openFps);
        // The added entries all stand in front, so this count is also the index of the first
        // probed mode.
        plan.interpolated = plan.resList.size() - natives;
    }
    // Searched again, since the entries put in front have shifted the indexes.
    plan.selected = firstOfGreatestHeight(plan.resList);
    if (mainDevice) {
        int w = 0, h = 0;
        splitResolution(plan.resList[plan.selected], w, h);
        // Must follow addInsertResolution, which reads is800wTo1000w; this call overwrites it.
        CheckPhotoIsNeedInsert(w, h);
    }
    return plan;
}

QString resolutionEntry(const QString& shown)
{
    return shown.section(QLatin1Char(' '), 0, 0);
}

bool planChange(const QString& text, const QStringList& resList, const QStringList& fpsList, int& width,
                int& height, QString& fps)
{
    const QStringList parts = resolutionEntry(text).split('x');
    if (parts.size() != 2) {
        return false;
    }
    width = parts[0].toInt();
    height = parts[1].toInt();
    GetActualOpenResolution(width, height, resList);
    // Looks up the size to be opened, not the one shown, as the rate must belong to a real mode;
    // fps stays empty when that size is not listed.
    const int at = resList.indexOf(sizeText(width, height));
    fps = at >= 0 ? fpsList.value(at) : QString();
    return true;
}

bool chooseAssistMode(const QList<ProbeMode>& modes, ProbeMode& chosen)
{
    if (modes.isEmpty()) {
        return false;
    }
    if (modes.first().width == 640 && modes.first().height == 480) {
        chosen = modes.first();
        return true;
    }
    // Takes the last mode before 640x480, or the last of all when there is none: 1280x720,
    // 800x600, 640x480 gives 800x600. The first mode is not 640x480 here, so chosen is set at
    // least once.
    for (const ProbeMode& m : modes) {
        if (m.width == 640 && m.height == 480) {
            break;
        }
        chosen = m;
    }
    return true;
}
