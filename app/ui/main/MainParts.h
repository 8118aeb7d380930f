#pragma once
// What the main window asks of the part that drives a conversion run. The
// window owns it (TMainForm::SetRunPart) and calls it at the moments named
// below; without it the window still lists, edits and removes tasks.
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
