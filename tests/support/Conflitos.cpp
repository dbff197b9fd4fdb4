#include "tests/support/Conflitos.h"

#include <QLoggingCategory>

#include <cstring>

namespace espera {

namespace {

std::atomic<Conflitos*> gAtivo{nullptr};
QLoggingCategory::CategoryFilter gFiltroAnterior = nullptr;

bool do_banco(const char* categoria) { return categoria && std::strcmp(categoria, "zeltra.banco") == 0; }

void filtro(QLoggingCategory* c)
{
    if (gFiltroAnterior)
        gFiltroAnterior(c);
    if (do_banco(c->categoryName())) {
        c->setEnabled(QtDebugMsg, true);
        c->setEnabled(QtInfoMsg, true);
    }
}

} // namespace

Recusa recusa(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (!do_banco(contexto.category))
        return Recusa::Nenhuma;
    // the engine's words: a held row is logged as debug (the program retries it), a repeated key
    // as info; "duplicate value (visible to active transactions)" for a unique index, "violation of
    // PRIMARY or UNIQUE KEY constraint" for a key constraint
    if (tipo == QtDebugMsg && (texto.contains(QLatin1String("conflict"), Qt::CaseInsensitive) || texto.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)))
        return Recusa::Trava;
    if (texto.contains(QLatin1String("duplicate value"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive))
        return Recusa::Chave;
    return Recusa::Nenhuma;
}

Conflitos::Conflitos(std::function<void(Recusa)> visto) : visto_(std::move(visto))
{
    Conflitos* nenhum = nullptr;
    if (!gAtivo.compare_exchange_strong(nenhum, this))
        qFatal("espera::Conflitos: only one at a time");
    anterior_ = qInstallMessageHandler(&Conflitos::registra);
    gFiltroAnterior = QLoggingCategory::installFilter(&filtro);
}

Conflitos::~Conflitos()
{
    QLoggingCategory::installFilter(gFiltroAnterior);
    gFiltroAnterior = nullptr;
    qInstallMessageHandler(anterior_);
    gAtivo.store(nullptr);
}

void Conflitos::registra(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    Conflitos* c = gAtivo.load();
    if (!c)
        return;
    if (c->anterior_)
        c->anterior_(tipo, contexto, texto);
    const Recusa r = recusa(tipo, contexto, texto);
    if (r == Recusa::Nenhuma)
        return;
    ++(r == Recusa::Trava ? c->travas_ : c->chaves_);
    if (c->visto_)
        c->visto_(r);
}

} // namespace espera
