#pragma once

// The terminal's dialogs and editors kept open between commands, as a user keeps one open while
// another terminal works: what they read at opening is what they confirm.
//
//   baixaabre LADO ID        opens "Recebimento de Conta" (LADO rec) or "Pagamento de Conta" (pag) on ID
//   baixaconf VALOR CONTA [desconto]  confirms it with VALOR ("100,50") received or paid into CONTA, the balance
//                            posted ("Lançar Saldo") or, with "desconto", written off -> ok IDSALDO
//   baixasabre LADO IDS      opens the multiple settlement on IDS (comma-separated)
//   baixasconf CONTA [TOTAL] confirms it into CONTA, nothing adjusted or TOTAL ("60,00") received -> ok
//   baixassaldo              its balance saved, as the dialog's "Sim" to the balance question does, due in
//                            a month -> ok IDSALDO AVISO (0 when none was posted, AVISO empty when all went)
//   estorna LADO ID          the list's "Baixa / Estorno" of settled instalment ID -> ok, or erro outro TEXT
//   reparcabre IDS N         opens the renegotiation of the receivables IDS and simulates N instalments
//                            of their total as read -> ok TOTAL
//   reparcconf               confirms it -> ok, or erro outro TEXT
//   contaabre LADO ID        opens the receivable or payable editor on ID
//   contapoe COLUNA VALOR    types a value into its column (a date as yyyy-mm-dd, a number as "150,00")
//   contagrava               its "Gravar" -> ok
//   contaexclui LADO ID      the list's delete of the receivable or payable ID -> ok, or erro outro TEXT
//   transfabre ORIG DEST NPROD QTDE  the transfer of QTDE of NPROD from company ORIG to DEST typed and
//                            confirmed, the products DEST lacks looked up for the questions -> ok N (asked)
//   transfconf [ESPERA]      "Sim" to every question: the transfer saved, waiting up to ESPERA ms (the
//                            program's own wait when left out) for another one into DEST -> ok

#include "core/DM.h"
#include "core/sessao.h"
#include "finance/baixas/baixas.h"
#include "finance/cadconta/cadconta.h"
#include "finance/listas/listas_contas.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Record.h"
#include "stock/acerto/acerto.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>

class Abertos
{
public:
    // The answer to a command of this header's; nothing for any other command.
    std::optional<QStringList> executa(const QStringList& c)
    {
        const QString& cmd = c.value(0);
        const QStringList ok{QStringLiteral("ok")};
        if (cmd == QLatin1String("baixaabre")) {
            const auto conta = baixas::le_conta(DM->Database, lado(c.value(1)), c.value(2).toInt());
            if (!conta)
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            baixa_.emplace();
            baixa_->abre(*conta, sessao(), QDate::currentDate());
            return ok;
        }
        if (cmd == QLatin1String("baixaconf")) {
            baixa_->recebido = money::Decimal::le(c.value(1))->centavos(); // "100,00": no double on the way
            baixa_->lancaSaldo = c.value(3) != QLatin1String("desconto");
            baixa_->atualiza_saldo();
            baixa_->idconta = c.value(2).toInt();
            if (const baixas::Recusa r = baixas::confere_baixa(*baixa_))
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), r.mensagem};
            const int novo = baixas::confirma_baixa(DM->Database, *baixa_, QDate::currentDate(), QDateTime::currentDateTime());
            return QStringList{QStringLiteral("ok"), QString::number(novo)};
        }
        if (cmd == QLatin1String("baixasabre")) {
            multipla_.emplace();
            multipla_->abre(lado(c.value(1)), baixas::linhas_multi(DM->Database, lado(c.value(1)), ids(c.value(2))), sessao(),
                            QDate::currentDate());
            return ok;
        }
        if (cmd == QLatin1String("baixasconf")) {
            multipla_->idconta = c.value(1).toInt();
            if (c.size() > 2)
                multipla_->digita_total(money::Decimal::le(c.value(2))->centavos());
            baixas::confirma_baixa_multipla(DM->Database, *multipla_, sessao(), QDateTime::currentDateTime());
            return ok;
        }
        if (cmd == QLatin1String("baixassaldo")) {
            const baixas::SaldoLancado r = baixas::gera_saldo_multiplo(DM->Database, *multipla_, multipla_->linhas.front().id,
                                                                       QDate::currentDate().addMonths(1), QDate::currentDate());
            return QStringList{QStringLiteral("ok"), QString::number(r.id), r.aviso};
        }
        if (cmd == QLatin1String("estorna")) {
            const baixas::Lado l = lado(c.value(1));
            if (const QString recusa = listas::estorna(DM->Database, l, c.value(2).toInt(),
                                                       l == baixas::Lado::Receber ? QStringLiteral("Recebida") : QStringLiteral("Paga"));
                !recusa.isEmpty())
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), recusa};
            return ok;
        }
        if (cmd == QLatin1String("reparcabre")) {
            renegociacao_.emplace();
            money::Centavos total;
            for (int id : ids(c.value(1))) {
                const QVariantMap l = reparcela::le_substituida(DM->Database, id);
                const money::Centavos v = money::arredonda_centavos(l.value(QStringLiteral("VALOR")).toDouble());
                renegociacao_->substituidas.push_back(id);
                renegociacao_->lidas[id] = {v, l.value(QStringLiteral("DATAVENCTO")).toDate()};
                renegociacao_->idcliente = l.value(QStringLiteral("IDCLIENTE")).toString();
                renegociacao_->cliente = l.value(QStringLiteral("CLIENTE")).toString();
                total += v;
            }
            renegociacao_->plano = reparcela::simula(total, c.value(2).toInt(), QDate::currentDate().addMonths(1), 30);
            renegociacao_->empresa = DM->empresa();
            return QStringList{QStringLiteral("ok"), QString::number(total.reais(), 'f', 2)};
        }
        if (cmd == QLatin1String("reparcconf")) {
            if (const QString recusa = reparcela::confirma(DM->Database, *renegociacao_, QDate::currentDate()); !recusa.isEmpty())
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), recusa};
            return ok;
        }
        if (cmd == QLatin1String("contaabre")) {
            ladoConta_ = lado(c.value(1));
            conta_.emplace(DM->registro(ladoConta_ == baixas::Lado::Receber ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG")));
            if (!conta_->load(c.value(2).toInt()))
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            return ok;
        }
        if (cmd == QLatin1String("contapoe")) {
            // as its box gives it: a date ("2026-12-10"), a number ("150,00") or a text
            QVariant v = c.value(2);
            if (const QDate d = QDate::fromString(c.value(2), Qt::ISODate); d.isValid())
                v = d;
            else if (const auto n = money::Decimal::le(c.value(2)))
                v = n->centavos().reais();
            conta_->setValue(c.value(1), v);
            return ok;
        }
        if (cmd == QLatin1String("contagrava")) {
            cadconta::grava_conta(DM->Database, ladoConta_, *conta_, DM->empresa(), false, QDate::currentDate());
            return ok;
        }
        if (cmd == QLatin1String("contaexclui")) {
            if (const QString recusa = listas::exclui(DM->Database, lado(c.value(1)), c.value(2).toInt()); !recusa.isEmpty())
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), recusa};
            return ok;
        }
        if (cmd == QLatin1String("transfabre")) {
            transf_.emplace();
            transf_->origem = c.value(1).toInt();
            transf_->destino = c.value(2).toInt();
            transf_->data = QDate::currentDate();
            const auto p = acerto::produto_empresa(DM->Database, transf_->origem, c.value(3));
            if (!p)
                return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Produto não localizado.")};
            transf_->linhas.push_back({p->first, p->second, *money::Decimal::le(c.value(4))});
            copiar_.clear();
            for (int i : acerto::faltantes(DM->Database, *transf_))
                copiar_.push_back(transf_->linhas[size_t(i)].nprod);
            return QStringList{QStringLiteral("ok"), QString::number(copiar_.size())};
        }
        if (cmd == QLatin1String("transfconf")) {
            if (c.size() > 1)
                acerto::transfere(DM->Database, *transf_, copiar_, c.value(1).toInt());
            else
                acerto::transfere(DM->Database, *transf_, copiar_);
            return ok;
        }
        return std::nullopt;
    }

private:
    static baixas::Lado lado(const QString& t) { return t == QLatin1String("pag") ? baixas::Lado::Pagar : baixas::Lado::Receber; }
    static std::vector<int> ids(const QString& t)
    {
        std::vector<int> r;
        for (const QString& id : t.split(u','))
            r.push_back(id.toInt());
        return r;
    }
    static baixas::Sessao sessao() { return {DM->empresa(), usuario_login(), 0, 0}; }

    std::optional<baixas::BaixaSimples> baixa_;
    std::optional<baixas::BaixaMultipla> multipla_;
    std::optional<reparcela::Renegociacao> renegociacao_;
    baixas::Lado ladoConta_ = baixas::Lado::Receber;
    std::optional<db::Record> conta_;
    std::optional<acerto::Transferencia> transf_;
    std::vector<QString> copiar_;
};
