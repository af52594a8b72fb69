// The form the component-stream target reads into and the seed generator writes from:
// a few standard controls, one of them inside a panel.
#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/label.h"
#include "platform/ui/listbox.h"

struct TFuzzForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);

    TFuzzForm()
    {
        Form->SetName("Form1");
        Place(new TEdit(Form.get()), "Edit1", Form.get());
        Place(new TButton(Form.get()), "Button1", Form.get());
        Place(new TLabel(Form.get()), "Label1", Form.get());
        Place(new TListBox(Form.get()), "ListBox1", Form.get());
        Place(new TComboBox(Form.get()), "ComboBox1", Form.get());
        auto* panel = new TPanel(Form.get());
        Place(panel, "Panel1", Form.get());
        Place(new TButton(Form.get()), "Button2", panel);
    }

    // The form owns the control (and frees it); the parent shows it.
    static void Place(TControl* control, const char* name, TWinControl* parent)
    {
        control->SetName(name);
        control->SetParent(parent);
    }
};
