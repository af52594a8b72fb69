// The I/O component passing the parameter record's resolutions on to its attached view.
#include <optional>

#include "io/pixaio.h"
#include "views/ieview.h"

void TPixaIO::PassDpiToView(std::optional<int32_t> dpiX, std::optional<int32_t> dpiY)
{
    TIEView* view = FAttachedPixa;
    if (!view || !view->IsSingleImageView()) return;
    const int32_t x = dpiX ? *dpiX : view->DpiX();
    const int32_t y = dpiY ? *dpiY : view->DpiY();
    view->LockUpdate();
    view->SetDpi(x, y);
    view->UnlockUpdateQuiet();
}
