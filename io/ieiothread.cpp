/*
 * Runs one bound call of a TPixaIO on a worker thread that lists itself in the owner's Workers
 * under WorkersLock. Each Start* binds its arguments into a closure and goes through Start, which
 * registers the worker before starting it. Register resets WorkersDone, and Unregister, the last
 * step of Execute, sets it once the list is empty. A failing call sets the owner's Aborting flag
 * instead of escaping the thread.
 */
#include "io/ieiothread.h"

#include <memory>
#include <utility>

#include "io/pixaio.h"

TIEIOThread::TIEIOThread(TPixaIO* Owner, TIEIOCallKind Kind, std::function<void()> Call)
    : TThread(false), FOwner(Owner), FCallKind(Kind), FCall(std::move(Call))
{
}

void TIEIOThread::Register()
{
    WorkerList = &FOwner->Workers;
    FOwner->WorkersLock.Enter();
    // If Add throws, the lock is left before rethrowing so other workers are not blocked, and
    // WorkersDone is left untouched.
    try {
        WorkerList->Add(this);
    } catch (...) {
        FOwner->WorkersLock.Leave();
        throw;
    }
    // Resetting after the add, under the same lock, means a waiter never sees WorkersDone set
    // while this worker is listed.
    FOwner->WorkersDone.ResetEvent();
    FOwner->WorkersLock.Leave();
}

void TIEIOThread::Unregister()
{
    FOwner->WorkersLock.Enter();
    WorkerList->Remove(this);
    // Only the last worker to leave signals, so a wait on WorkersDone ends once every listed
    // worker has left.
    if (WorkerList->Count() == 0) FOwner->WorkersDone.SetEvent();
    FOwner->WorkersLock.Leave();
}

TIEIOThread* TIEIOThread::Start(TPixaIO* Owner, TIEIOCallKind Kind, std::function<void()> Call)
{
    // The unique_ptr frees the worker if Register or AfterConstruction throws.
    std::unique_ptr<TIEIOThread> thread(new TIEIOThread(Owner, Kind, std::move(Call)));
    // Listed first, started second: the body always finds itself in the list.
    thread->Register();
    try {
        thread->AfterConstruction();
    } catch (...) {
        thread->Unregister();  // no thread could be made: nobody will wait for this one
        throw;
    }
    // From here on the worker frees itself.
    return thread.release();
}

TIEIOThread* TIEIOThread::StartFile(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& FileName)
{
    return Start(Owner, iocFile, [Owner, Method, FileName] { (Owner->*Method)(FileName); });
}

TIEIOThread* TIEIOThread::StartStream(TPixaIO* Owner, TIEIOStreamMethod Method, TStream& Stream)
{
    // The stream is captured by reference, so the closure does not own it and it must outlive the
    // worker.
    return Start(Owner, iocStream, [Owner, Method, &Stream] { (Owner->*Method)(Stream); });
}

TIEIOThread* TIEIOThread::StartFileResult(TPixaIO* Owner, TIEIOFileResultMethod Method, const std::string& FileName)
{
    // The operation's integer result is discarded; only its effects on the owner remain.
    return Start(Owner, iocFileResult, [Owner, Method, FileName] { (void)(Owner->*Method)(FileName); });
}

TIEIOThread* TIEIOThread::StartStreamResult(TPixaIO* Owner, TIEIOStreamResultMethod Method, TStream& Stream)
{
    return Start(Owner, iocStreamResult, [Owner, Method, &Stream] { (void)(Owner->*Method)(Stream); });
}

TIEIOThread* TIEIOThread::StartFileFormat(TPixaIO* Owner, TIEIOFileFormatMethod Method, const std::string& FileName,
                                          int32_t FormatArg)
{
    return Start(Owner, iocFileFormat, [Owner, Method, FileName, FormatArg] { (Owner->*Method)(FileName, FormatArg); });
}

TIEIOThread* TIEIOThread::StartStreamFormat(TPixaIO* Owner, TIEIOStreamFormatMethod Method, TStream& Stream,
                                            int32_t FormatArg)
{
    return Start(Owner, iocStreamFormat, [Owner, Method, &Stream, FormatArg] { (Owner->*Method)(Stream, FormatArg); });
}

TIEIOThread* TIEIOThread::StartIndex(TPixaIO* Owner, TIEIOIndexMethod Method, int32_t IndexArg)
{
    return Start(Owner, iocIndex, [Owner, Method, IndexArg] { (Owner->*Method)(IndexArg); });
}

TIEIOThread* TIEIOThread::StartMetafile(TPixaIO* Owner, TIEIOMetafileMethod Method, const std::string& FileName,
                                        int32_t WidthArg, int32_t HeightArg, bool AlphaArg)
{
    return Start(Owner, iocMetafile, [Owner, Method, FileName, WidthArg, HeightArg, AlphaArg] {
        (Owner->*Method)(FileName, WidthArg, HeightArg, AlphaArg);
    });
}

TIEIOThread* TIEIOThread::StartURL(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& URL)
{
    return Start(Owner, iocURL, [Owner, Method, URL] { (Owner->*Method)(URL); });
}

TIEIOThread* TIEIOThread::StartBound(TPixaIO* Owner, std::function<void()> Call)
{
    return Start(Owner, iocBound, std::move(Call));
}

void TIEIOThread::Execute()
{
    // The id is written under the lock because IsWorkerThread reads it from other
    // threads.
    FOwner->WorkersLock.Enter();
    ThreadId = GetCurrentThreadId();
    FOwner->WorkersLock.Leave();
    try {
        FCall();
    } catch (...) {
        // Any exception from the call is swallowed and shows up as the owner's Aborting flag; the
        // worker still goes on to unregister.
        FOwner->Aborting = true;
    }
    // Set while the worker is still listed, so that it frees itself once Execute returns; Start
    // has already released ownership.
    FreeOnTerminate = true;
    // The owner may be destroyed as soon as its lock is left with an empty list: nothing
    // of it is touched afterwards.
    Unregister();
}
