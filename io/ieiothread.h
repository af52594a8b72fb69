// Worker threads of the I/O component: a TIEIOThread re-runs one load or save of its
// owner with the arguments it was started with, so that the operation runs off the
// caller's thread. The owner keeps its running workers in a list and waits for them
// before it goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/threads.h"

class TPixaIO;
class TStream;

// The call shapes a worker can make; CallKind holds one of them.
enum TIEIOCallKind : int32_t {
    iocFile = 0,          // operation (FileName)
    iocStream = 1,        // operation (Stream)
    iocFileResult = 2,    // operation (FileName) -> Integer, result dropped
    iocStreamResult = 4,  // operation (Stream) -> Integer, result dropped
    iocFileFormat = 5,    // operation (FileName, FormatArg)
    iocStreamFormat = 6,  // operation (Stream, FormatArg)
    iocIndex = 8,         // operation (IndexArg)
    iocMetafile = 9,      // operation (FileName, WidthArg, HeightArg, AlphaArg)
    iocURL = 10,          // operation (URL)
    iocBound = 11,        // a call whose arguments are already bound
};

using TIEIOFileMethod = void (TPixaIO::*)(const std::string&);
using TIEIOStreamMethod = void (TPixaIO::*)(TStream&);
using TIEIOFileResultMethod = int32_t (TPixaIO::*)(const std::string&);
using TIEIOStreamResultMethod = int32_t (TPixaIO::*)(TStream&);
using TIEIOFileFormatMethod = void (TPixaIO::*)(const std::string&, int32_t);
using TIEIOStreamFormatMethod = void (TPixaIO::*)(TStream&, int32_t);
using TIEIOIndexMethod = void (TPixaIO::*)(int32_t);
using TIEIOMetafileMethod = void (TPixaIO::*)(const std::string&, int32_t, int32_t, bool);

class TIEIOThread : public TThread {
public:
    // Each Start* makes a worker for one call shape, registers it in Owner's worker list
    // and then starts it, so it is listed before its body runs. The worker frees itself
    // when it ends: the returned pointer is only good for comparing with the list. They
    // all bind their call and take the one path of Start.
    static TIEIOThread* StartFile(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& FileName);
    static TIEIOThread* StartStream(TPixaIO* Owner, TIEIOStreamMethod Method, TStream& Stream);
    static TIEIOThread* StartFileResult(TPixaIO* Owner, TIEIOFileResultMethod Method, const std::string& FileName);
    static TIEIOThread* StartStreamResult(TPixaIO* Owner, TIEIOStreamResultMethod Method, TStream& Stream);
    static TIEIOThread* StartFileFormat(TPixaIO* Owner, TIEIOFileFormatMethod Method, const std::string& FileName,
                                        int32_t FormatArg);
    static TIEIOThread* StartStreamFormat(TPixaIO* Owner, TIEIOStreamFormatMethod Method, TStream& Stream,
                                          int32_t FormatArg);
    static TIEIOThread* StartIndex(TPixaIO* Owner, TIEIOIndexMethod Method, int32_t IndexArg);
    static TIEIOThread* StartMetafile(TPixaIO* Owner, TIEIOMetafileMethod Method, const std::string& FileName,
                                      int32_t WidthArg, int32_t HeightArg, bool AlphaArg);
    static TIEIOThread* StartURL(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& URL);
    static TIEIOThread* StartBound(TPixaIO* Owner, std::function<void()> Call);

    TPixaIO* Owner() const { return FOwner; }
    TIEIOCallKind CallKind() const { return FCallKind; }
    // The id of the thread while it runs; 0 until its body has begun. Read and written
    // under the owner's WorkersLock.
    TThreadID ThreadId = 0;

protected:
    void Execute() override;

private:
    TIEIOThread(TPixaIO* Owner, TIEIOCallKind Kind, std::function<void()> Call);
    // Makes, registers and starts the worker that makes Call.
    static TIEIOThread* Start(TPixaIO* Owner, TIEIOCallKind Kind, std::function<void()> Call);
    // Adds the worker to the owner's list and resets the owner's WorkersDone.
    void Register();
    // Leaves the list and sets WorkersDone when it is then empty.
    void Unregister();

    TPixaIO* FOwner;
    TList* WorkerList = nullptr;
    TIEIOCallKind FCallKind;
    // The operation with its arguments. A stream among them is borrowed: the caller keeps
    // it alive until the worker ends.
    std::function<void()> FCall;
};
