#include "core/SchemaUpkeep.h"

#include "core/SplashForm.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <vector>

namespace {
std::vector<PassoEstrutura>& passos()
{
    static std::vector<PassoEstrutura> p;
    return p;
}
} // namespace

int& duracao_splash_ms()
{
    static int ms = 3000;
    return ms;
}

void registra_passo_estrutura(PassoEstrutura passo)
{
    passos().push_back(std::move(passo));
}

void limpa_passos_estrutura()
{
    passos().clear();
}

void atualiza_estrutura(db::Database& db, bool semChecagem)
{
    if (semChecagem)
        return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        TSplashForm splash;
        splash.show();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < duracao_splash_ms()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        splash.hide();
    }
    for (const PassoEstrutura& p : passos())
        p(db);
    db.transaction().commit();
}
