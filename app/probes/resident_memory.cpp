/*
 * Reads the kernel's status text for this process and picks out one line.
 */
#include "app/probes/resident_memory.h"

#include <QByteArray>
#include <QFile>

namespace velmora {

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // "VmRSS:   51200 kB" gives 51200: the six-character label goes, then the unit.
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

}  // namespace velmora
