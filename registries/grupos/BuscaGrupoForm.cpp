#include "registries/grupos/BuscaGrupoForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "registries/grupos/grupos.h"

namespace {
std::vector<ui::ColunaBusca> colunas(const QString& titulo)
{
    return {{QStringLiteral("COD"), QStringLiteral("Código"), 90}, {QStringLiteral("GRUPO"), titulo, 360}};
}

void prepara(ui::BuscaDialog& f)
{
    f.resize(520, 420);
    f.setOrdem(1);
    f.setOrdenavel(false);
    f.setFicaSemEscolha(true);
}
} // namespace

TBuscaGrupoForm::TBuscaGrupoForm(RecebeGrupo* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Grupo"), {}, colunas(QStringLiteral("Grupo")), parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaGrupoForm"));
    prepara(*this);
}

db::Consulta TBuscaGrupoForm::consulta(int, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_grupos(DM->empresa(), texto, p);
    return {sql, p};
}

bool TBuscaGrupoForm::entrega(const QVariantMap& l)
{
    if (receptor_)
        receptor_->recebe_grupo(l.value(QStringLiteral("COD")).toString(), l.value(QStringLiteral("GRUPO")).toString());
    return true;
}

void TBuscaGrupoForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!std::exchange(aberto_, true))
        pesquisar();
}

TBuscaSubgrupoForm::TBuscaSubgrupoForm(RecebeSubgrupo* receptor, const QString& principalcod, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Subgrupo"), {}, colunas(QStringLiteral("Subgrupo")), parent),
      receptor_(receptor), principalcod_(principalcod)
{
    setObjectName(QStringLiteral("BuscaSubgrupoForm"));
    prepara(*this);
}

db::Consulta TBuscaSubgrupoForm::consulta(int, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_subgrupos(DM->empresa(), principalcod_, texto, p);
    return {sql, p};
}

bool TBuscaSubgrupoForm::entrega(const QVariantMap& l)
{
    if (receptor_)
        receptor_->recebe_subgrupo(l.value(QStringLiteral("COD")).toString(), l.value(QStringLiteral("GRUPO")).toString());
    return true;
}

void TBuscaSubgrupoForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!std::exchange(aberto_, true))
        pesquisar();
}

void busca_grupo(RecebeGrupo* receptor, QWidget* parent)
{
    TBuscaGrupoForm f(receptor, parent);
    ui::execDialog(f);
}

void busca_subgrupo(RecebeSubgrupo* receptor, const QString& principalcod, QWidget* parent)
{
    TBuscaSubgrupoForm f(receptor, principalcod, parent);
    ui::execDialog(f);
}
