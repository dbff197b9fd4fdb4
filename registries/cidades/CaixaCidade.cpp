#include "registries/cidades/CaixaCidade.h"

#include "core/DM.h"
#include "platform/db/Record.h"
#include "platform/ui/Campos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"
#include "registries/cidades/cidades.h"

#include <QComboBox>

CaixaCidade::CaixaCidade(QComboBox* uf, QComboBox* cidade, ui::Teclado* teclado, bool buscaNoEnter, QWidget* janela)
    : QObject(janela), uf_(uf), cidade_(cidade), janela_(janela)
{
    if (cidade_->count() == 0)
        cidade_->addItem(QString());
    connect(uf_, &QComboBox::currentIndexChanged, this, [this] { carrega(); });
    teclado->aoEntrar(cidade_, [this] { entra(); });
    if (buscaNoEnter)
        teclado->aoEnter(cidade_, [this] {
            if (entra())
                busca_cidade(this, uf_->currentText(), janela_);
            return true;
        });
}

void CaixaCidade::carrega()
{
    const QString uf = uf_->currentText();
    if (cidade_->property("uf").toString() == uf && cidade_->count() > 1)
        return;
    const QString atual = cidade_->currentText();
    QSignalBlocker b(cidade_);
    cidade_->clear();
    cidade_->addItem(QString());
    if (!uf.isEmpty())
        for (const Cidade& c : cidades_da_uf(DM->Database, uf))
            cidade_->addItem(c.nome, c.id);
    cidade_->setProperty("uf", uf);
    ui::Campos::poeOpcao(cidade_, atual);
}

bool CaixaCidade::entra()
{
    if (uf_->currentText().isEmpty()) {
        uf_->setFocus();
        ui::aviso(QStringLiteral("Preencha primeiro a UF"));
        return false;
    }
    carrega();
    return true;
}

void CaixaCidade::recebe_cidade(const QString& nome, int id)
{
    carrega();
    int i = cidade_->findData(id);
    if (i < 0) {
        cidade_->addItem(nome, id);
        i = cidade_->count() - 1;
    }
    cidade_->setCurrentIndex(i);
}

void CaixaCidade::define_cidade(const QString& nome)
{
    const Cidade c = cidade_na_uf(DM->Database, uf_->currentText(), nome);
    if (c.id != 0)
        return recebe_cidade(c.nome, c.id);
    cidade_->addItem(nome);
    cidade_->setCurrentIndex(cidade_->count() - 1);
}

void CaixaCidade::completa(db::Record& r, const QString& colunaId) const
{
    const QVariant id = cidade_->currentData();
    if (!id.isValid() && cidade_->currentText() == r.value(cidade_->objectName()).toString()
        && uf_->currentText() == r.value(uf_->objectName()).toString())
        return;
    if (!ui::Campos::mesmoValor(id, r.value(colunaId)))
        r.setValue(colunaId, id.isValid() ? id : QVariant());
}
