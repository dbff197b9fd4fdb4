#include "reports/telas.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "reports/GeraRelAniForm.h"
#include "reports/GeraRelCliForm.h"

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent)
{
    return std::make_unique<TGeraRelCliForm>(parent);
}

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent)
{
    return std::make_unique<TGeraRelAniForm>(parent);
}

const std::vector<EntradaRelatorio>& entradas_relatorios()
{
    static const std::vector<EntradaRelatorio> e = {
        {QStringLiteral("Cliente / Fornecedor"), QStringLiteral("REL_01"), QStringLiteral("1.1. Listagem"),
         QStringLiteral("REL_0101"), cria_GeraRelCliForm},
        {QStringLiteral("Cliente / Fornecedor"), QStringLiteral("REL_01"), QStringLiteral("1.2. Aniversariantes"),
         QStringLiteral("REL_0102"), cria_GeraRelAniForm},
    };
    return e;
}

const EntradaRelatorio* entrada_relatorio(const QString& entrada)
{
    for (const EntradaRelatorio& e : entradas_relatorios())
        if (e.entrada == entrada)
            return &e;
    return nullptr;
}

namespace {

bool negado(const QString& coluna)
{
    db::Query& a = DM->AcessoQuery;
    return !coluna.isEmpty() && a.isOpen() && !a.eof() && a.columnIndex(coluna) >= 0 && a.value(coluna).toInt() == 2;
}

} // namespace

bool abre_relatorio(const EntradaRelatorio& e, int empresa, const QString& nomeEmpresa, QWidget* parent)
{
    // the menu hides denied entries; this keeps a denied entry shut however it is reached
    if (negado(e.colunaBotao) || negado(e.coluna))
        return false;
    std::unique_ptr<TGeraRelBaseForm> d = e.cria(parent);
    d->defineEmpresa(QString::number(empresa), nomeEmpresa);
    ui::execDialog(*d);
    return true;
}

void registra_telas_reports()
{
    // The main window's report page lists entradas_relatorios() under their buttons and opens
    // each through abre_relatorio; it is wired when the main window lands.
}
