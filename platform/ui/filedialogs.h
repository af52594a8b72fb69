// The open and save dialog components: properties kept between runs, Execute shows the
// file chooser with them and takes its results back.
#pragma once

#include <string>

#include "platform/rtl/classes.h"
#include "platform/ui/component.h"
#include "platform/ui/filechoosermodel.h"

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // True when the user chose: FileName is the first name, Files all of them, in the
    // order chosen; FilterIndex the entry in use; Options carry ofExtensionDifferent and
    // ofReadOnly as the chooser returned them. Cancelled: FileName unchanged, Files empty.
    virtual bool Execute();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    const TStrings& Files() const { return FFiles; }
    // "Description|*.a;*.b|Description|*.c"
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    // 1-based.
    Integer FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // With or without its dot.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

protected:
    bool Run(bool SaveMode);

private:
    std::string FFileName;
    TStringList FFiles;
    std::string FFilter;
    Integer FFilterIndex = 1;
    std::string FInitialDir;
    std::string FTitle;
    std::string FDefaultExt;
    TOpenOptions FOptions = OptionBit(ofHideReadOnly) | OptionBit(ofEnableSizing);
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};
