// MainFormDesign.cpp - the design of TForm1, the main window (part of the main window module).
#include "app/MainFormDesign.h"
#include "app/Resources.h"

namespace ostrevin {

// Each call builds a new design. The left margin is 50 and the label width is 500, so the labels
// cover 50..550 of the 594-wide client area.
FormDesign MainFormDesign() {
  FormDesign design;
  design.ClassName = L"TForm1";
  design.Caption = {IDS_MAINFORM_CAPTION, L"Ostrevin"};
  design.ClientWidth = 594;
  design.ClientHeight = 375;
  design.BorderStyle = FormBorderStyle::Single;
  design.Icons = {.SystemMenu = true, .Minimize = true, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Color = kBlack;
  design.Font = {L"Tahoma", 11, kDefaultColor};

  ControlDesign label1 = MakeControlDesign(ControlKind::Label, L"Label1", 50, 128, 500, 52,
                                           {IDS_MAINFORM_LABEL1, L"Drag emails here!"});
  label1.Alignment = TextAlignment::Center;
  label1.HasFont = true;
  label1.Font = {L"Tahoma", 43, kLime};

  // Copying label1 only after its alignment and font are set lets label2 keep Left 50, Width 500,
  // centred text and HasFont. Only its name, top, height, caption and font size change.
  ControlDesign label2 = label1;
  label2.Name = L"Label2";
  label2.Top = 208;
  label2.Height = 13;
  label2.Caption = {IDS_MAINFORM_LABEL2, L"(You will be prompted to select a folder to save attachments.)"};
  label2.Font = {L"Tahoma", 11, kLime};

  // The vector holds copies, so the labels are listed in this order and any later change to label1
  // or label2 would not reach the design.
  design.Controls = {label1, label2};
  return design;
}

}  // namespace ostrevin
