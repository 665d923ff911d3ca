#pragma once

#include <QProcess>

namespace velmora::demo {

// Makes a child die with its parent, even when the parent crashes (a QProcess child modifier).
void dieWithParent();
// Terminates the process, then kills it if it lingers.
void stop(QProcess& process);
// Runs a helper tool to its end with `input` on stdin and stdin closed after it (certutil
// otherwise waits for a password); true when it exits with 0.
bool runTool(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment, const QByteArray& input = {});

}  // namespace velmora::demo
