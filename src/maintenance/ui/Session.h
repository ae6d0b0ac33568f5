#pragma once
// What the administrator's windows work with: the run's connection to the register and the
// session's roles, made here when a window was handed a context without them (a window opened on
// its own, as the window pictures open it).

#include "base/ui/AppContext.h"
#include "maintenance/ui/Look.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"
#include "store/Staff.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace vorp::maintenance::ui {

inline void completeContext(vorp::ui::AppContext &ctx) {
  if (!ctx.connections)
    ctx.connections = std::make_shared<store::SharedConnections>(ctx.dir);
  if (!ctx.access) {
    auto access = ctx.connections->run(QLatin1String(store::schema::file::Subjects),
                                       [](store::Connection &c) { return store::sessionAccess(c); });
    if (access)
      ctx.access = std::make_shared<const store::SessionAccess>(*access);
  }
}

// Whether the register has staff logins at all (a register on a server); a folder has none.
inline bool hasStaffLogins(const vorp::ui::AppContext &ctx) { return !ctx.access || ctx.access->staffLogins; }

// The start every administrator's window makes: its name, its caption as title and heading, its
// size, and its context completed. Gives the window's layout, the heading in it.
inline QVBoxLayout *beginAdministratorWindow(QDialog &w, vorp::ui::AppContext &ctx, const QString &name,
                                             const QString &caption, QSize size) {
  w.setObjectName(name);
  w.setAttribute(Qt::WA_DeleteOnClose);
  w.setWindowTitle(caption);
  completeContext(ctx);
  w.resize(size);
  auto *root = new QVBoxLayout(&w);
  auto *heading = new QLabel(caption, &w);
  heading->setFont(headingFont(heading, 3));
  root->addWidget(heading);
  return root;
}

} // namespace vorp::maintenance::ui
