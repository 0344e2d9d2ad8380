#pragma once
// The five windows of the application, created in their fixed order:
// Form1 (main, owns the design), then Form2 Options, Form3 Processing Report,
// Form4 QC and Form5 About/Help, all four hidden. Each window gets the
// Workbench so its handlers can reach the others, as the windows of the
// application know each other by name.

#include <memory>

namespace nivra::ui {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

struct Workbench {
    Workbench();
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm5> Form5;
};

// Creates the five windows in order (Form1's Onformcreate runs inside its
// construction, before any other window exists). Nothing is shown.
std::unique_ptr<Workbench> CreateWorkbench();

} // namespace nivra::ui
