#include "ui/workbench.h"

#include "ui/about_window.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/options_window.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

namespace nivra::ui {

Workbench::Workbench() = default;

Workbench::~Workbench() {
    if (NivraApplication* application = NivraApplication::Instance()) {
        application->SetAfterError({});
    }
    // The secondary windows reach into Form1 while they live: they go first.
    Form5.reset();
    Form4.reset();
    Form3.reset();
    Form2.reset();
    Form1.reset();
}

std::unique_ptr<Workbench> CreateWorkbench() {
    auto workbench = std::make_unique<Workbench>();
    workbench->Form1 = std::make_unique<TForm1>(*workbench);
    workbench->Form2 = std::make_unique<TForm2>(*workbench);
    workbench->Form3 = std::make_unique<TForm3>(*workbench);
    workbench->Form4 = std::make_unique<TForm4>(*workbench);
    workbench->Form5 = std::make_unique<TForm5>(*workbench);
    if (NivraApplication* application = NivraApplication::Instance()) {
        TForm1* main = workbench->Form1.get();
        application->SetAfterError([main] { main->RefreshCharts(); });
    }
    return workbench;
}

} // namespace nivra::ui
