#pragma once

#include <QString>

#include <optional>

// What the gateway reports about the attached camera. The client shows and reports the three
// flags but does not act on them.
class CameraCapabilitiesEntity
{
public:
    CameraCapabilitiesEntity(bool events, bool uilock, bool capturetarget, std::optional<int> batteryPercent);

    bool events() const { return m_events; }
    bool uilock() const { return m_uilock; }
    bool capturetarget() const { return m_capturetarget; }
    // The camera's own battery, not the gateway's.
    std::optional<int> batteryPercent() const { return m_batteryPercent; }

    bool operator==(const CameraCapabilitiesEntity &) const = default;
    // "CameraCapabilitiesEntity(events: true, uilock: false, capturetarget: true, batteryPercent: …)"
    QString toString() const;

private:
    bool m_events;
    bool m_uilock;
    bool m_capturetarget;
    std::optional<int> m_batteryPercent;
};
