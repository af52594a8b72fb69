// Component streams read into a form with a few standard controls. Errors in single
// properties are skipped as a caller's OnError may choose, so that the rest is read too.
#include "fuzz/formfields.h"
#include "fuzz/fuzzsupport.h"
#include "platform/ui/backend.h"
#include "platform/ui/filer.h"
#include "platform/ui/headlessbackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool headless = (SetUIBackend(std::make_unique<THeadlessBackend>()), true);
    (void)headless;
    TFuzzInput input(data, size);
    TMemoryStream stream;
    stream.WriteBuffer(input.Data(), input.Size32());
    stream.SetPosition(0);
    TFuzzForm form;
    try {
        TReader reader(&stream);
        reader.OnError = [](TReader*, const std::string&, bool& handled) { handled = true; };
        reader.ReadRootComponent(form.Form.get());
    } catch (const Exception&) {
        // Malformed text is refused with a clear error.
    }
    return 0;
}
