#pragma once
// What the main window asks of the part that drives a conversion run. The
// window owns it (TMainForm::SetRunPart), hands it the clicks of its run
// buttons and asks it before closing; without it the window still lists,
// edits and removes tasks.
class IRunPart
{
public:
    virtual ~IRunPart() = default;
    // Convert (imageMode false) or "Extract image serial" (true).
    virtual void ConvertClick(bool imageMode) = 0;
    // Asks "Cancel conversion now?" and cancels on Yes.
    virtual void CancelClick() = 0;
    // "Find target".
    virtual void TargetClick() = 0;
    // Closing the window: true when it may close now. During a run it asks to
    // cancel; after a Yes the run part closes the window itself once the run
    // has ended.
    virtual bool MayClose() = 0;
};
