// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/demo_camera.h"

#include "app/paths.h"
#include "camera/model_table.h"
#include "platform/camera_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Decides at startup whether to point an environment variable at a demo camera's INI file.
// offerDemoCamera() gathers the facts, demoCamerasToOffer() rules on them alone, and
// demoCamerasFileFor() searches the disk.
const char kVirtualCameras[] = "CALMERIX_VIRTUAL_CAMERAS";

} // namespace

bool hasSupportedCamera()
{
    const ModelTable& table = supportedModels();
    for (const PlatformCamera& camera : platformCameras()) {
        // The last eight characters serve as two IDs of four: a name ending in "1234abcd" is
        // looked up as "1234" and "abcd".
        const QString ids = camera.deviceName.right(8);
        if (!camera.isVirtual && mainModelRow(table, ids.left(4), ids.mid(4)) >= 0) {
            return true;
        }
    }
    return false;
}

QString demoCamerasFileFor(const QString& appDir)
{
    // The folder beside the executable comes first, so it wins when both hold a file.
    for (const QString& folder :
         {appDir + QStringLiteral("/demo"), installedDataFolderFor(appDir) + "/demo"}) {
        const QString ini = folder + QStringLiteral("/cameras.ini");
        if (QFileInfo(ini).isFile()) {
            return ini;
        }
    }
    return QString();
}

QString demoCamerasToOffer(const QString& appDir, bool userNamedCameras, bool supportedAttached)
{
    return userNamedCameras || supportedAttached ? QString() : demoCamerasFileFor(appDir);
}

void offerDemoCamera()
{
    const bool named = qEnvironmentVariableIsSet(kVirtualCameras);
    // The camera list is only read when the choice is still open.
    const QString ini =
        demoCamerasToOffer(QCoreApplication::applicationDirPath(), named, !named && hasSupportedCamera());
    if (!ini.isEmpty()) {
        // encodeName() gives the path in the byte encoding Qt uses for file names.
        qputenv(kVirtualCameras, QFile::encodeName(ini));
        std::fprintf(stderr, "No supported camera found: starting with the demo camera.\n");
    }
}
