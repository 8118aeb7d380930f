#pragma once
// What the main window asks of the parts that drive a conversion run and the
// preview. The window owns one of each (see TMainForm::SetRunPart and
// SetPreviewPart) and calls them at the moments named below; without them it
// still lists, edits and removes tasks.
class TCvTask;
class TEngineMessageEvent;

class IRunPart
{
public:
    virtual ~IRunPart() = default;
    // The engine's messages 6124 to 6127 of a run the window started.
    virtual void EngineMessage(const TEngineMessageEvent& message) = 0;
    // Closing the window during a run: ask to cancel, cancel on Yes. The
    // window closes when no run is on afterwards.
    virtual void CancelClick() = 0;
};

class IPreviewPart
{
public:
    virtual ~IPreviewPart() = default;
    // A row became focused and selected.
    virtual void LoadPreview(TCvTask& task) = 0;
    // The last row went.
    virtual void ClearPreview() = 0;
    // The preview side changed its size.
    virtual void PreviewResized() = 0;
    // A message the window posted to itself for the preview (6524).
    virtual void PreviewMessage(const TEngineMessageEvent& message) = 0;
};
