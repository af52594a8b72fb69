/*
 * Shows the file chooser for open and save dialogs. Execute picks the mode, and Run copies the
 * properties into the chooser's parameters and, on success, copies the results back.
 */
#include "platform/ui/filedialogs.h"

#include "platform/ui/filechooser.h"

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool SaveMode)
{
    TFileChooserParams p;
    p.Filter = FFilter;
    p.FilterIndex = FFilterIndex;
    p.InitialDir = FInitialDir;
    p.Title = FTitle;
    p.DefaultExt = FDefaultExt;
    p.FileName = FFileName;
    p.Options = FOptions;
    p.SaveMode = SaveMode;
    // Cleared first, so a cancelled run leaves Files empty.
    FFiles.Clear();
    if (!RunFileChooser(p)) return false;
    for (const std::string& name : p.Files) FFiles.Add(name);
    FFileName = p.FileName;
    FFilterIndex = p.FilterIndex;
    const TOpenOptions returned = OptionBit(ofReadOnly) | OptionBit(ofExtensionDifferent);
    // Only ofReadOnly and ofExtensionDifferent come back from the chooser; every other option bit
    // keeps its value.
    FOptions = (FOptions & ~returned) | (p.Options & returned);
    return true;
}
