// SPDX-License-Identifier: GPL-3.0-or-later
// The external tool's device listing, from which the recorder takes the
// screen's device id: whatever the listing holds, the recording's command
// line keeps its shape and its output path.

#include "fuzz_support.h"
#include "record/recording_rules.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray listing = fuzzBytes(data, size);
    QString line;
    const QString id = screenIdFromListing(listing, &line);
    FUZZ_CHECK(!id.contains('[') && !id.contains('\n') && !id.contains(QChar(0)));
    FUZZ_CHECK(id.isEmpty() || line.contains("screen"));
    FUZZ_CHECK(id == id.trimmed());

    const QString path = fuzzHome() + "/Documents/Image/20261218142233045.mov";
    for (const QString& audio : {QString(), QString("0")}) {
        const QStringList arguments = recordingArguments(id, "30", audio, path);
        FUZZ_CHECK(arguments.size() == (audio.isEmpty() ? 7 : 11));
        FUZZ_CHECK(arguments.at(2) == "-i" && arguments.at(3) == (audio.isEmpty() ? id : id + ":" + audio));
        FUZZ_CHECK(arguments.last() == path);
    }

    // The audio inputs' names, one a line: the choice is one of them.
    const QStringList names = QString::fromUtf8(listing).split('\n');
    const MicrophoneChoice choice = chooseMicrophone(names);
    FUZZ_CHECK(choice.count <= names.size());
    bool isNumber = false;
    const int at = choice.id.toInt(&isNumber);
    FUZZ_CHECK(isNumber && at >= 0 && (at == 0 || names.at(at) == "USB 2.0 Camera"));
    return 0;
}
