#include "io/ieiothread.h"

#include <memory>

#include "io/pixaio.h"

TIEIOThread::TIEIOThread(TPixaIO* Owner, TIEIOCallKind Kind) : TThread(false), FOwner(Owner), FCallKind(Kind) {}

void TIEIOThread::Register()
{
    WorkerList = &FOwner->Workers;
    FOwner->WorkersLock.Enter();
    try {
        WorkerList->Add(this);
    } catch (...) {
        FOwner->WorkersLock.Leave();
        throw;
    }
    FOwner->WorkersDone.ResetEvent();
    FOwner->WorkersLock.Leave();
}

void TIEIOThread::Unregister()
{
    FOwner->WorkersLock.Enter();
    WorkerList->Remove(this);
    if (WorkerList->Count() == 0) FOwner->WorkersDone.SetEvent();
    FOwner->WorkersLock.Leave();
}

TIEIOThread* TIEIOThread::Launch(std::unique_ptr<TIEIOThread> Thread)
{
    // Listed first, started second: the body always finds itself in the list.
    Thread->Register();
    try {
        Thread->AfterConstruction();
    } catch (...) {
        Thread->Unregister();  // no thread could be made: nobody will wait for this one
        throw;
    }
    // From here on the worker frees itself.
    return Thread.release();
}

TIEIOThread* TIEIOThread::StartFile(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& FileName)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocFile));
    t->FFileMethod = Method;
    t->FileName = FileName;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartStream(TPixaIO* Owner, TIEIOStreamMethod Method, TStream& Stream)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocStream));
    t->FStreamMethod = Method;
    t->Stream = &Stream;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartFileResult(TPixaIO* Owner, TIEIOFileResultMethod Method, const std::string& FileName)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocFileResult));
    t->FFileResultMethod = Method;
    t->FileName = FileName;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartStreamResult(TPixaIO* Owner, TIEIOStreamResultMethod Method, TStream& Stream)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocStreamResult));
    t->FStreamResultMethod = Method;
    t->Stream = &Stream;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartFileFormat(TPixaIO* Owner, TIEIOFileFormatMethod Method, const std::string& FileName,
                                          int32_t FormatArg)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocFileFormat));
    t->FFileFormatMethod = Method;
    t->FileName = FileName;
    t->FormatArg = FormatArg;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartStreamFormat(TPixaIO* Owner, TIEIOStreamFormatMethod Method, TStream& Stream,
                                            int32_t FormatArg)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocStreamFormat));
    t->FStreamFormatMethod = Method;
    t->Stream = &Stream;
    t->FormatArg = FormatArg;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartIndex(TPixaIO* Owner, TIEIOIndexMethod Method, int32_t IndexArg)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocIndex));
    t->FIndexMethod = Method;
    t->IndexArg = IndexArg;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartMetafile(TPixaIO* Owner, TIEIOMetafileMethod Method, const std::string& FileName,
                                        int32_t WidthArg, int32_t HeightArg, bool AlphaArg)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocMetafile));
    t->FMetafileMethod = Method;
    t->FileName = FileName;
    t->WidthArg = WidthArg;
    t->HeightArg = HeightArg;
    t->AlphaArg = AlphaArg;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartURL(TPixaIO* Owner, TIEIOFileMethod Method, const std::string& URL)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocURL));
    t->FFileMethod = Method;
    t->URL = URL;
    return Launch(std::move(t));
}

TIEIOThread* TIEIOThread::StartBound(TPixaIO* Owner, std::function<void()> Call)
{
    std::unique_ptr<TIEIOThread> t(new TIEIOThread(Owner, iocBound));
    t->FBoundCall = std::move(Call);
    return Launch(std::move(t));
}

void TIEIOThread::MakeCall()
{
    TPixaIO& o = *FOwner;
    switch (FCallKind) {
    case iocFile: (o.*FFileMethod)(FileName); break;
    case iocStream: (o.*FStreamMethod)(*Stream); break;
    case iocFileResult: (void)(o.*FFileResultMethod)(FileName); break;
    case iocStreamResult: (void)(o.*FStreamResultMethod)(*Stream); break;
    case iocFileFormat: (o.*FFileFormatMethod)(FileName, FormatArg); break;
    case iocStreamFormat: (o.*FStreamFormatMethod)(*Stream, FormatArg); break;
    case iocIndex: (o.*FIndexMethod)(IndexArg); break;
    case iocMetafile: (o.*FMetafileMethod)(FileName, WidthArg, HeightArg, AlphaArg); break;
    case iocURL: (o.*FFileMethod)(URL); break;
    case iocBound: FBoundCall(); break;
    }
}

void TIEIOThread::Execute()
{
    // The id is written under the lock because IsWorkerThread reads it from other
    // threads.
    FOwner->WorkersLock.Enter();
    ThreadId = GetCurrentThreadId();
    FOwner->WorkersLock.Leave();
    try {
        MakeCall();
    } catch (...) {
        FOwner->Aborting = true;
    }
    FreeOnTerminate = true;
    // The owner may be destroyed as soon as its lock is left with an empty list: nothing
    // of it is touched afterwards.
    Unregister();
}
