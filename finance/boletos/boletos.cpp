#include "finance/boletos/boletos.h"

#include "core/config.h"
#include "core/helpers.h"
#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>

#include <unistd.h>

namespace boletos {

namespace {

QString texto(const db::Query& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }


QString ids_texto(const std::vector<int>& ids)
{
    QStringList t;
    for (int id : ids)
        t << QString::number(id);
    return t.join(QStringLiteral(", "));
}

// Opens `q` taking a row lock; another terminal holding it is waited for a while, not failed.
void abre_com_espera(db::Query& q)
{
    for (int tentativa = 0;; ++tentativa) {
        try {
            q.open();
            return;
        } catch (const db::Error& e) {
            if (!e.isLockConflict() || tentativa >= 200)
                throw;
            QThread::msleep(50);
        }
    }
}

// Receivables settled by one call of the settling statement.
constexpr int kLote = 100;

// Bytes of keys handed to one call of the boletos' search.
constexpr int kLoteChaves = 8000;

const QString kSelectBoleto = QStringLiteral(
    "select cr.idcontarec, b.idboleto, cr.ndoc, cr.parcela, cr.cliente, cr.idcliente, b.situacao2, b.especie2, b.aceite,"
    " b.carac, b.instrucao, b.demonstrativo, cr.datacad, cr.datavencto, cr.valor, b.valortaxa, b.moradiaria, b.multa,"
    " b.nossonumero, c.cnpjcpf, c.endereco, c.numero, c.complemento, c.bairro, c.cidade, c.uf, c.cep, c.email1, c.email2"
    " from contasrec cr join contasrec_boletos b on b.idcontarec = cr.idcontarec"
    " left join clientes c on c.cod = cr.idcliente and c.empresa = cr.empresa"
    " where cr.idcontarec = :id");

} // namespace

boleto::Layout ContaBoleto::layout() const
{
    if (cnab.trimmed() == QLatin1String("240"))
        return boleto::Layout::Cnab240;
    if (cnab.trimmed() == QLatin1String("400"))
        return boleto::Layout::Cnab400;
    throw boleto::Erro(QStringLiteral("A conta %1 não tem o layout CNAB (240 ou 400) definido.").arg(nome));
}

ContaBoleto le_conta(db::Database& db, int idconta)
{
    db::Query q(db, QStringLiteral(
                        "select idconta, nome, numerobanco, banco, agencia, agenciadig, numero, numerodig, codcedente, convenio,"
                        " modalidade, carteira, codtrans, nomefavorecido, cpfcnpj, endereco, end_numero, end_complemento,"
                        " end_bairro, end_cidade, end_uf, end_cep, cnab, localpagto, protesto, protestodias, dirremessa,"
                        " dirretorno, tarifabancaria from contas where idconta = :c"));
    q.bind(QStringLiteral("c"), idconta);
    q.open();
    if (q.eof())
        throw boleto::Erro(QStringLiteral("Conta %1 não localizada.").arg(idconta));
    ContaBoleto c;
    c.idconta = idconta;
    c.nome = texto(q, "NOME");
    c.numeroBanco = texto(q, "NUMEROBANCO").trimmed();
    c.banco = texto(q, "BANCO");
    c.cnab = texto(q, "CNAB");
    c.localPagto = texto(q, "LOCALPAGTO");
    c.protesto = texto(q, "PROTESTO");
    c.protestoDias = q.value(QStringLiteral("PROTESTODIAS")).toInt();
    c.dirRemessa = texto(q, "DIRREMESSA");
    c.dirRetorno = texto(q, "DIRRETORNO");
    c.tarifaBancaria = documentos::decimal(q.value(QStringLiteral("TARIFABANCARIA")));
    c.convenio = texto(q, "CONVENIO");
    boleto::Cedente& e = c.cedente;
    e.agencia = texto(q, "AGENCIA");
    e.agenciaDigito = texto(q, "AGENCIADIG");
    e.conta = texto(q, "NUMERO");
    e.contaDigito = texto(q, "NUMERODIG");
    e.codigoCedente = texto(q, "CODCEDENTE");
    e.convenio = c.convenio;
    e.modalidade = texto(q, "MODALIDADE");
    e.carteira = texto(q, "CARTEIRA");
    e.codigoTransmissao = texto(q, "CODTRANS");
    e.nome = texto(q, "NOMEFAVORECIDO");
    e.cnpjcpf = texto(q, "CPFCNPJ");
    e.logradouro = texto(q, "ENDERECO");
    e.numero = texto(q, "END_NUMERO");
    e.complemento = texto(q, "END_COMPLEMENTO");
    e.bairro = texto(q, "END_BAIRRO");
    e.cidade = texto(q, "END_CIDADE");
    e.uf = texto(q, "END_UF");
    e.cep = texto(q, "END_CEP");
    return c;
}

std::vector<LinhaBoleto> le_boletos(db::Database& db, const std::vector<int>& ids)
{
    std::vector<LinhaBoleto> r;
    db::Query q(db, kSelectBoleto);
    for (int id : ids) {
        q.bind(QStringLiteral("id"), id);
        q.open();
        if (q.eof())
            throw boleto::Erro(QStringLiteral("Boleto da conta %1 não localizado.").arg(id));
        LinhaBoleto l;
        l.idcontarec = id;
        l.idboleto = q.value(QStringLiteral("IDBOLETO")).toInt();
        l.ndoc = texto(q, "NDOC");
        l.parcela = texto(q, "PARCELA");
        l.cliente = texto(q, "CLIENTE");
        l.idcliente = texto(q, "IDCLIENTE");
        l.situacao2 = texto(q, "SITUACAO2");
        l.especie2 = texto(q, "ESPECIE2");
        l.aceite = texto(q, "ACEITE");
        l.carac = texto(q, "CARAC");
        l.instrucao = texto(q, "INSTRUCAO");
        l.demonstrativo = texto(q, "DEMONSTRATIVO");
        l.datacad = q.value(QStringLiteral("DATACAD")).toDate();
        l.datavencto = q.value(QStringLiteral("DATAVENCTO")).toDate();
        l.valor = documentos::decimal(q.value(QStringLiteral("VALOR")));
        l.valortaxa = documentos::decimal(q.value(QStringLiteral("VALORTAXA")));
        l.moradiaria = documentos::decimal(q.value(QStringLiteral("MORADIARIA")));
        l.multa = documentos::decimal(q.value(QStringLiteral("MULTA")));
        l.nossonumero = q.value(QStringLiteral("NOSSONUMERO")).toLongLong();
        l.sacado.nome = boleto::sem_acentos(l.cliente);
        // checked before their punctuation goes: a digit of another script would go with it
        boleto::so_algarismos(texto(q, "CNPJCPF"), QStringLiteral("CNPJ/CPF do sacado ") + l.cliente);
        boleto::so_algarismos(texto(q, "CEP"), QStringLiteral("CEP do sacado ") + l.cliente);
        l.sacado.cnpjcpf = boleto::digitos(texto(q, "CNPJCPF"));
        l.sacado.logradouro = boleto::sem_acentos(texto(q, "ENDERECO"));
        l.sacado.numero = texto(q, "NUMERO");
        l.sacado.bairro = boleto::sem_acentos(texto(q, "BAIRRO"));
        l.sacado.cidade = boleto::sem_acentos(texto(q, "CIDADE"));
        l.sacado.uf = texto(q, "UF");
        l.sacado.cep = boleto::digitos(texto(q, "CEP"));
        l.email1 = texto(q, "EMAIL1");
        l.email2 = texto(q, "EMAIL2");
        r.push_back(l);
        q.close();
    }
    return r;
}

BoletoMontado compoe_boleto(const ContaBoleto& conta, const LinhaBoleto& l, boleto::Movimento mov)
{
    const boleto::Banco& b = conta.regras();
    BoletoMontado m;
    m.linha = l;
    // the slip and the file carry the value with the bank's fee
    const money::Centavos total = (l.valor + l.valortaxa).centavos();
    // named here, before the slip is drawn or the file written: the bar code would say another day
    if (const QString fora = boleto::vencimento_fora_do_fator(l.datacad, l.datavencto); !fora.isEmpty())
        throw boleto::Erro(QStringLiteral("Conta %1 (%2): %3 Corrija o vencimento da conta.")
                               .arg(QString::number(l.idcontarec), l.sacado.nome.trimmed(), fora));
    m.composicao = boleto::compoe(b, conta.cedente, l.nossonumero, l.datacad, l.datavencto, total);
    boleto::TituloRemessa& t = m.titulo;
    t.movimento = mov;
    t.nossoNumero = l.nossonumero;
    t.emissao = l.datacad;
    t.vencimento = l.datavencto;
    t.valor = total;
    t.numeroDocumento = l.ndoc;
    t.seuNumero = QString::number(l.idcontarec);
    t.especie = l.especie2.trimmed().isEmpty() ? QStringLiteral("DM") : l.especie2;
    t.aceite = l.aceite == QLatin1String("Sim");
    t.moraDiaria = l.moradiaria.centavos();
    t.multaCentesimos = int(l.multa.centavos().valor());
    t.diasProtesto = conta.protesto == QLatin1String("S") ? conta.protestoDias : 0;
    t.sacado = l.sacado;
    if (b.codigo() == QLatin1String("033")) {
        // Santander: the assignor stands as the payer's guarantor
        const boleto::Cedente& c = conta.cedente;
        t.avalista = {boleto::sem_acentos(c.nome), boleto::digitos(c.cnpjcpf), boleto::sem_acentos(c.logradouro),
                      c.numero, boleto::sem_acentos(c.complemento), boleto::sem_acentos(c.bairro),
                      boleto::sem_acentos(c.cidade), c.uf, boleto::digitos(c.cep)};
    }
    m.localPagamento = conta.localPagto.trimmed().isEmpty()
                           ? QStringLiteral("Pagar preferencialmente nas agencias do banco ") + b.nome()
                           : conta.localPagto;
    if (t.diasProtesto > 0)
        m.dataProtesto = l.datavencto.addDays(t.diasProtesto);
    return m;
}

std::vector<BoletoMontado> monta_boletos(db::Database& db, const ContaBoleto& conta, const std::vector<int>& ids,
                                         const QString& modo, const QDateTime& agora)
{
    const boleto::Movimento mov = modo == QLatin1String("vencto") ? boleto::Movimento::AlteracaoVencimento
                                  : modo == QLatin1String("baixa") ? boleto::Movimento::Baixa
                                                                   : boleto::Movimento::Registro;
    Q_UNUSED(agora);
    return db::emUnidade(db, [&] {
        std::vector<BoletoMontado> r;
        db::Query up(db, QStringLiteral("update contasrec_boletos set nossonumcompleto = :n where idboleto = :id"));
        for (const LinhaBoleto& l : le_boletos(db, ids)) {
            r.push_back(compoe_boleto(conta, l, mov));
            up.bind(QStringLiteral("n"), r.back().composicao.nossoNumeroCompleto);
            up.bind(QStringLiteral("id"), l.idboleto);
            up.exec();
        }
        return r;
    });
}

namespace {

// The header of a remittance file in the folder; empty when it cannot be read.
QByteArray cabecalho(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.read(402) : QByteArray();
}

// A ".tmp" of the account's own remittance that never committed: its slips are still to be sent
// and, given a name, would reach the bank twice. It is removed, and `aviso` says so.
void apaga_nao_registrada(const QString& temporario, QString* aviso)
{
    if (!QFile::remove(temporario))
        throw boleto::Erro(QStringLiteral("O arquivo %1 é de uma remessa que não chegou a ser registrada e não foi possível "
                                          "apagá-lo. Apague o arquivo e gere a remessa novamente.")
                               .arg(QDir::toNativeSeparators(temporario)));
    qWarning("remessa %s: de uma remessa não registrada, apagado", qPrintable(temporario));
    if (aviso)
        *aviso = QStringLiteral("O arquivo %1, de uma remessa que não chegou a ser registrada (o sistema parou antes), foi "
                                "apagado: os boletos dele não foram enviados ao banco.")
                     .arg(QDir::toNativeSeparators(temporario));
}

// No bank's name carries the year or the account, and the folder may hold files another program,
// a copy or another account put there: a name is free while neither its file nor its ".tmp" is
// there, and a taken one moves on to the day's next counter, which the account then keeps. Another
// account's ".tmp" is a remittance of its own on its way, never touched; this account's is of a run
// that never committed (the last committed one was named by recupera_ultima first) and gives its
// name back. Only the bank's own daily limit stops it; when files in the folder took the day's last
// names, the user is told which, or the limit would seem reached by remittances never made.
QString nome_livre(const ContaBoleto& conta, const QDir& pasta, const QDate& hoje, int& numero, QString* aviso)
{
    const boleto::Banco& b = conta.regras();
    QFileInfoList ocupados;
    for (;; ++numero) {
        QString nome;
        try {
            nome = pasta.filePath(boleto::nome_remessa(b, conta.cedente, hoje, numero));
        } catch (const boleto::Erro& e) {
            const QString p = QDir::toNativeSeparators(pasta.absolutePath());
            if (ocupados.isEmpty())
                throw boleto::Erro(e.mensagem() + QStringLiteral(" Pasta de remessa: %1").arg(p));
            QStringList nomes;
            QDateTime antigo = ocupados.front().lastModified();
            for (const QFileInfo& f : ocupados) {
                nomes << f.fileName();
                antigo = std::min(antigo, f.lastModified());
            }
            throw boleto::Erro(e.mensagem()
                               + QStringLiteral(" Os nomes de remessa que restam para hoje já são de arquivos da pasta de remessa %1:"
                                                " %2 (o mais antigo de %3). Mova para outra pasta os arquivos que já foram"
                                                " enviados ao banco e gere a remessa novamente.")
                                     .arg(p, nomes.join(QStringLiteral(", ")), antigo.toString(QStringLiteral("dd/MM/yyyy"))));
        }
        const QFileInfo final(nome), temporario(nome + QStringLiteral(".tmp"));
        if (final.exists() || final.isSymLink()) {
            ocupados << final;
            continue;
        }
        if (!temporario.exists() && !temporario.isSymLink())
            return nome;
        if (temporario.isFile()
            && boleto::remessa_confere(cabecalho(temporario.filePath()), b, conta.cedente, {}, 0) != boleto::DonoRemessa::OutraConta) {
            apaga_nao_registrada(temporario.filePath(), aviso);
            return nome;
        }
        ocupados << temporario;
    }
}

// What the user can do about a file the disk did not take, in the system's words.
QString falha_gravacao(const QFile& f, const QDir& pasta)
{
    const QString p = QDir::toNativeSeparators(pasta.absolutePath());
    if (f.error() == QFileDevice::ResourceError)
        return QStringLiteral("O disco da pasta de remessa %1 está cheio: o arquivo de remessa não foi gravado.").arg(p);
    if (f.error() == QFileDevice::OpenError && !QFileInfo(pasta.absolutePath()).isWritable())
        return QStringLiteral("Sem permissão para gravar na pasta de remessa %1: o arquivo de remessa não foi criado.").arg(p);
    if (f.error() == QFileDevice::OpenError)
        return QStringLiteral("Não foi possível criar o arquivo de remessa na pasta %1.").arg(p);
    return QStringLiteral("Não foi possível gravar o arquivo de remessa na pasta %1.").arg(p);
}

// A registration's payer whose CPF or CNPJ fails its check digits (a typing slip, "000.000.000-00"),
// or a CNPJ of fourteen zeros, whose check digits hold: the bank would reject it in its return,
// after the counters moved. The number of digits is the file's own check (boleto::gera_remessa).
void confere_documentos(const std::vector<boleto::TituloRemessa>& titulos)
{
    QStringList invalidos;
    for (const boleto::TituloRemessa& t : titulos) {
        const QString& d = t.sacado.cnpjcpf;
        const bool cnpjInvalido = d.size() == 14 && (!valida_cnpj(d) || d == QString(14, QLatin1Char('0')));
        if (t.movimento == boleto::Movimento::Registro && ((d.size() == 11 && !valida_cpf(d)) || cnpjInvalido))
            invalidos << QStringLiteral("Conta %1 (%2): CNPJ/CPF \"%3\" inválido").arg(t.seuNumero, t.sacado.nome.trimmed(), d);
    }
    if (!invalidos.isEmpty())
        throw boleto::Erro(QStringLiteral("O banco não registra boletos de sacados com CNPJ/CPF ou CEP inválido. Corrija o cadastro "
                                          "dos clientes e gere a remessa novamente:\n")
                           + invalidos.join(QLatin1Char('\n')));
}

// The last remittance of the account (the name its stored date and counter give) committed but
// stopped before its file took its name: the file is given it now, and the user is told to send it
// before another. The name alone does not tell it: a remittance stopped before its commit on the same
// day and month of a later year takes that name too, and so may another account's sharing the
// folder. The header tells them apart: another account's file is left as it is (the name is taken),
// one of this account's other remittances never committed and is removed (apaga_nao_registrada).
void recupera_ultima(const ContaBoleto& conta, const QDir& pasta, const QDate& data, int numero, int geral, QString* aviso)
{
    if (!data.isValid() || numero <= 0)
        return;
    const boleto::Banco& b = conta.regras();
    QString ultima;
    try {
        ultima = pasta.filePath(boleto::nome_remessa(b, conta.cedente, data, numero));
    } catch (const boleto::Erro&) {
        return; // no name to give: the new remittance's own naming says why
    }
    const QString temporario = ultima + QStringLiteral(".tmp");
    if (QFileInfo::exists(ultima) || !QFileInfo(temporario).isFile())
        return;
    switch (boleto::remessa_confere(cabecalho(temporario), b, conta.cedente, data, geral)) {
    case boleto::DonoRemessa::OutraConta:
        return;
    case boleto::DonoRemessa::OutraRemessa:
        apaga_nao_registrada(temporario, aviso);
        return;
    case boleto::DonoRemessa::EstaRemessa:
        break;
    }
    if (!QFile::rename(temporario, ultima))
        throw boleto::Erro(QStringLiteral("A remessa anterior ficou com o nome %1 e não foi possível renomeá-la para %2. Renomeie o "
                                          "arquivo, envie-o ao banco e gere a remessa novamente.")
                               .arg(QDir::toNativeSeparators(temporario), QFileInfo(ultima).fileName()));
    qWarning("remessa %s: renomeada ao gerar a seguinte", qPrintable(ultima));
    throw boleto::Erro(QStringLiteral("A remessa anterior (%1) foi registrada, mas o sistema parou antes de dar nome ao arquivo; "
                                      "ele foi renomeado agora. Envie essa remessa ao banco antes de gerar outra. Nada foi gerado "
                                      "desta vez.")
                           .arg(QDir::toNativeSeparators(ultima)));
}

} // namespace

QString gera_remessa(db::Database& db, int idconta, const std::vector<int>& ids, boleto::Movimento movimento,
                     const QDateTime& agora, QString* aviso)
{
    if (ids.empty())
        throw boleto::Erro(QStringLiteral("Marque o(s) boleto(s) desejados para poder gerar a remessa."));
    const ContaBoleto conta = le_conta(db, idconta);
    const boleto::Banco& b = conta.regras();
    const boleto::Layout layout = conta.layout();
    const QString modo = movimento == boleto::Movimento::AlteracaoVencimento ? QStringLiteral("vencto")
                         : movimento == boleto::Movimento::Baixa              ? QStringLiteral("baixa")
                                                                              : QStringLiteral("reg");
    const QDir pasta(conta.dirRemessa);
    if (conta.dirRemessa.trimmed().isEmpty() || !pasta.exists())
        throw boleto::Erro(QStringLiteral("A pasta de remessa \"%1\" da conta não existe.").arg(conta.dirRemessa));

    QString final, temporario;
    try {
        db::emUnidade(db, [&] {
            // the account's counters, locked until the unit commits: two terminals never take one number
            db::Query c(db, QStringLiteral("select numremessa, numremessadata, numremessageral from contas"
                                           " where idconta = :c with lock"));
            c.bind(QStringLiteral("c"), idconta);
            abre_com_espera(c);
            const QDate hoje = agora.date();
            int numero = c.value(0).toInt();
            recupera_ultima(conta, pasta, c.value(1).toDate(), numero, c.value(2).toInt(), aviso);
            if (c.value(1).toDate() != hoje)
                numero = 0;
            ++numero;
            const int geral = c.value(2).toInt() + 1;
            c.close();

            std::vector<boleto::TituloRemessa> titulos;
            for (const BoletoMontado& m : monta_boletos(db, conta, ids, modo, agora))
                titulos.push_back(m.titulo);
            confere_documentos(titulos);
            const QByteArray bytes = boleto::gera_remessa(b, layout, conta.cedente, titulos, geral, agora);

            // created only where nothing is: a name another terminal's account took a moment ago moves on
            QFile f;
            for (;; ++numero) {
                final = nome_livre(conta, pasta, hoje, numero, aviso);
                f.setFileName(final + QStringLiteral(".tmp"));
                if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    break;
                const QFileInfo outro(f.fileName());
                if (!outro.exists() && !outro.isSymLink())
                    break;
            }
            temporario = f.isOpen() ? f.fileName() : QString();
            // on the disk before the counters commit: flush() only hands it to the system
            if (!f.isOpen() || f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0) {
                const QString erro = falha_gravacao(f, pasta);
                qWarning("remessa %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
                const bool criado = f.error() != QFileDevice::OpenError;
                f.close();
                if (criado)
                    QFile::remove(temporario);
                temporario.clear();
                throw boleto::Erro(erro);
            }
            f.close();

            db::Query s(db, movimento == boleto::Movimento::Registro
                                ? QStringLiteral("update contasrec_boletos set situacao2 = 'Remessa', dataremessa = :d"
                                                 " where idcontarec = :id")
                                : QStringLiteral("update contasrec_boletos set situacao2 = 'Remessa' where idcontarec = :id"));
            for (int id : ids) {
                if (movimento == boleto::Movimento::Registro)
                    s.bind(QStringLiteral("d"), hoje);
                s.bind(QStringLiteral("id"), id);
                s.exec();
            }
            db::execute(db,
                        QStringLiteral("update contas set numremessa = :n, numremessadata = :d, numremessageral = :g"
                                       " where idconta = :c"),
                        {{QStringLiteral("n"), numero}, {QStringLiteral("d"), hoje}, {QStringLiteral("g"), geral},
                         {QStringLiteral("c"), idconta}});
        });
    } catch (...) {
        if (!temporario.isEmpty())
            QFile::remove(temporario);
        throw;
    }
    if (!QFile::rename(temporario, final))
        throw boleto::Erro(QStringLiteral("A remessa foi registrada, mas o arquivo ficou com o nome %1.")
                               .arg(QDir::toNativeSeparators(temporario)));
    return final;
}

LeituraRetorno le_retorno(const ContaBoleto& conta, const QByteArray& arquivo)
{
    const boleto::Banco& b = conta.regras();
    LeituraRetorno r;
    for (const boleto::TituloRetorno& t : boleto::le_retorno(arquivo, b, conta.layout(), conta.cedente)) {
        if (t.liquidacao()) {
            if (t.valorRecebido.valor() > 0)
                r.liquidacoes.push_back({t, b.chaveLiquidacao(conta.cedente, t.nossoNumero, t.carteira)});
        } else {
            r.outras.push_back({t, b.chaveOutra(t.nossoNumero, t.carteira)});
        }
    }
    return r;
}

Localizacao localiza_boletos(db::Database& db, const ContaBoleto& conta, const std::vector<LinhaRetorno>& liquidacoes)
{
    Localizacao r;
    QSet<int> vistos;
    money::Centavos taxasArquivo;
    // Each key looked up on its own by equality on its index, a batch of them to a call, each
    // written as its length in bytes, a colon and the key in UTF-8. A list of keys in one
    // statement (`in (...)`) had every row found compared again with the whole list; the batch
    // is read as bytes, since walking a long text by its characters counts them from its start
    // at every step. The rows of each key are kept to be walked in the file's order below.
    QHash<QString, std::vector<db::Row>> porChave;
    db::Query q(db, QStringLiteral(
                        "execute block (ks varchar(8000) character set octets = :ks, c integer = :c)"
                        " returns (idcontarec type of column contasrec.idcontarec, cliente type of column contasrec.cliente,"
                        " nossonumcompleto type of column contasrec_boletos.nossonumcompleto,"
                        " nossonumero type of column contasrec_boletos.nossonumero, datavencto type of column contasrec.datavencto,"
                        " datapagto type of column contasrec_boletos.datapagto, valor type of column contasrec.valor)"
                        " as declare p integer = 1; declare f integer; declare n integer; declare k varchar(8000) character set utf8;"
                        " begin"
                        "  while (p <= octet_length(:ks)) do"
                        "  begin"
                        "   f = position(':', :ks, :p);"
                        "   n = cast(substring(:ks from :p for :f - :p) as integer);"
                        "   k = substring(:ks from :f + 1 for :n);"
                        "   p = :f + 1 + :n;"
                        // from the boleto's key on: the receivables are never scanned
                        "   for select cr.idcontarec, cr.cliente, b.nossonumcompleto, b.nossonumero, cr.datavencto,"
                        "    b.datapagto, cr.valor from contasrec_boletos b"
                        "    left join contasrec cr on cr.idcontarec = b.idcontarec"
                        "    where b.nossonumcompleto = :k and cr.situacao = 'a Receber' and cr.blt_conta = :c"
                        "    and exists (select 1 from grupofin gf where gf.descricao = cr.especie and gf.empresa = cr.empresa"
                        "    and gf.tipo = 'ES' and gf.tipo2 = 'Boleto (a Prazo)')"
                        "    into :idcontarec, :cliente, :nossonumcompleto, :nossonumero, :datavencto, :datapagto, :valor do"
                        "    suspend;"
                        "  end"
                        " end"));
    q.bind(QStringLiteral("c"), conta.idconta);
    const auto busca = [&](const QByteArray& lote) {
        q.bind(QStringLiteral("ks"), lote);
        q.open();
        for (const db::Row& row : q.fetchAll()) {
            // a row met twice (one receivable's boleto rows alike) counts once; a distinct in the
            // statement sorted every row by its texts under the collation, a third of the search
            std::vector<db::Row>& rows = porChave[row[2].toString()];
            if (std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        }
    };
    // each key asked once: a key asked twice would otherwise look like two boletos
    QSet<QString> pedidas;
    QByteArray lote;
    for (const LinhaRetorno& l : liquidacoes) {
        if (pedidas.contains(l.chave))
            continue;
        pedidas.insert(l.chave);
        const QByteArray chave = l.chave.toUtf8();
        const QByteArray item = QByteArray::number(chave.size()) + ':' + chave;
        if (item.size() > kLoteChaves)
            continue; // far longer than any stored key
        if (lote.size() + item.size() > kLoteChaves) {
            busca(lote);
            lote.clear();
        }
        lote += item;
    }
    if (!lote.isEmpty())
        busca(lote);
    for (const LinhaRetorno& l : liquidacoes) {
        const std::vector<db::Row>& rows = porChave[l.chave];
        if (rows.empty())
            continue;
        if (rows.size() > 1) {
            if (!r.ambiguas.contains(l.chave))
                r.ambiguas << l.chave;
            continue;
        }
        const db::Row& row = rows.front();
        const int id = row[0].toInt();
        if (vistos.contains(id))
            continue; // a file naming the title twice settles it once
        vistos.insert(id);
        BoletoALiquidar a;
        a.idcontarec = id;
        a.cliente = row[1].toString();
        a.nossoNumCompleto = row[2].toString();
        a.nossoNumero = row[3].toLongLong();
        a.vencimento = row[4].toDate();
        a.dataPagto = row[5].toDate();
        a.valor = documentos::decimal(row[6]);
        a.tarifa = l.titulo.valorDespesaCobranca;
        r.total += a.valor.centavos();
        taxasArquivo += a.tarifa;
        r.boletos.push_back(a);
    }
    r.taxas = (conta.tarifaBancaria * money::Decimal(int(r.boletos.size()))).centavos();
    if (r.taxas.valor() == 0)
        r.taxas = taxasArquivo;
    return r;
}

namespace {

// Settles one receivable still "a Receber" (re-read under lock) with its instalments
// renegotiated into it; false when another action got there first.
struct Recebivel
{
    QVariant nomeconta, grupo, cliente, especie, idvenda, idos, idconsig;
    money::Decimal valor;
};

bool liquida_um(db::Database& db, int id, const QDate& data, const QString& historico, Recebivel* rec)
{
    db::Query q(db, QStringLiteral("select situacao, nomeconta, grupo, valor, cliente, especie, idvenda, idos, idconsig"
                                   " from contasrec where idcontarec = :id with lock"));
    q.bind(QStringLiteral("id"), id);
    abre_com_espera(q);
    if (q.eof() || q.value(0).toString() != QLatin1String("a Receber"))
        return false;
    rec->nomeconta = q.value(1);
    rec->grupo = q.value(2);
    rec->valor = documentos::decimal(q.value(3));
    rec->cliente = q.value(4);
    rec->especie = q.value(5);
    rec->idvenda = q.value(6);
    rec->idos = q.value(7);
    rec->idconsig = q.value(8);
    q.close();
    db::execute(db,
                QStringLiteral("update contasrec_boletos set situacao2 = 'Liquidado', datapagto = :d, historico = :h"
                               " where idcontarec = :id"),
                {{QStringLiteral("d"), data}, {QStringLiteral("h"), historico.left(200)}, {QStringLiteral("id"), id}});
    // the receivable and those renegotiated into it, each on its index
    db::execute(db,
                QStringLiteral("update contasrec set situacao = 'Recebida', valordescjur = 0, valorpag = valor,"
                               " datapag = :d where idcontarec = :id or idcontarec_reparc = :id"),
                {{QStringLiteral("d"), data}, {QStringLiteral("id"), id}});
    return true;
}

void lanca_caixa(db::Database& db, int idconta, const QDate& data, const QString& descricao, const Recebivel& r, int id,
                 bool conciliada, const QString& login)
{
    db::Record m(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
    m.setValue(QStringLiteral("IDCONTA"), idconta);
    m.setValue(QStringLiteral("DATA"), data);
    m.setValue(QStringLiteral("DESCRICAO"), descricao.left(150));
    m.setValue(QStringLiteral("GRUPO"), r.grupo);
    m.setValue(QStringLiteral("VALOR"), documentos::coluna(r.valor));
    m.setValue(QStringLiteral("CLIFORNE"), r.cliente);
    m.setValue(QStringLiteral("FORMAPAGTO"), r.especie);
    m.setValue(QStringLiteral("IDCONTAREC"), id);
    m.setValue(QStringLiteral("IDVENDA"), r.idvenda);
    m.setValue(QStringLiteral("IDOS"), r.idos);
    m.setValue(QStringLiteral("IDCONSIG"), r.idconsig);
    if (conciliada)
        m.setValue(QStringLiteral("CONCILIADA"), id);
    m.setValue(QStringLiteral("USUARIO"), login);
    m.setValue(QStringLiteral("ASSOCIADA"), 1);
    m.insert();
}

void lanca_tarifa(db::Database& db, int idconta, const QDate& data, money::Centavos taxas, const Sessao& sessao)
{
    const QVariant plano = config::plano_conta_tarifa_boleto(db, sessao.empresa);
    const QVariant grupo = plano.isNull() ? QVariant()
                                          : db::scalar(db, QStringLiteral("select descricao from planodeconta where idplanoconta = :p"),
                                                       {{QStringLiteral("p"), plano}});
    db::Record p(db, QStringLiteral("CONTASPAG"), QStringLiteral("IDCONTAPAG"), QStringLiteral("GEN_CONTASPAG_ID"));
    p.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("Tarifa de Boleto"));
    p.setValue(QStringLiteral("DATACAD"), data);
    p.setValue(QStringLiteral("DATAVENCTO"), data);
    p.setValue(QStringLiteral("DATAPAG"), data);
    p.setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
    p.setValue(QStringLiteral("SITUACAO"), QStringLiteral("Paga"));
    p.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    p.setValue(QStringLiteral("EMPRESA"), sessao.empresa);
    p.setValue(QStringLiteral("VALOR"), taxas.reais());
    p.setValue(QStringLiteral("VALORPAG"), taxas.reais());
    p.setValue(QStringLiteral("VALORDESCJUR"), 0.0);
    p.setValue(QStringLiteral("IDPLANOCONTA"), plano);
    p.setValue(QStringLiteral("GRUPO"), grupo);
    const QVariant idpag = p.insert();

    db::Record m(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
    m.setValue(QStringLiteral("IDCONTA"), idconta);
    m.setValue(QStringLiteral("DATA"), data);
    m.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Tarifa de Boleto"));
    m.setValue(QStringLiteral("GRUPO"), grupo);
    m.setValue(QStringLiteral("IDPLANOCONTA"), plano);
    m.setValue(QStringLiteral("VALOR"), -taxas.reais());
    m.setValue(QStringLiteral("IDCONTAPAG"), idpag);
    m.setValue(QStringLiteral("FLAG1"), 1);
    m.setValue(QStringLiteral("USUARIO"), sessao.login);
    m.setValue(QStringLiteral("ASSOCIADA"), 1);
    m.insert();
}

// A status change must not reopen or cancel a receivable whose payment stays booked: a liquidated
// boleto, a settled receivable or one with a cash row stops it, whatever a remittance has written
// into the boleto's status since. The way back from a payment is the receivable's reversal.
void recusa_liquidados(db::Database& db, const std::vector<int>& ids)
{
    std::vector<int> pagos;
    db::Query q(db, QStringLiteral("select (select first 1 situacao2 from contasrec_boletos where idcontarec = :id),"
                                   " (select situacao from contasrec where idcontarec = :id),"
                                   " (select count(*) from icontas where idcontarec = :id) from rdb$database"));
    for (int id : ids) {
        q.bind(QStringLiteral("id"), id);
        q.open();
        if (q.value(0).toString() == kLiquidado || q.value(1).toString() == QLatin1String("Recebida") || q.value(2).toInt() > 0)
            pagos.push_back(id);
        q.close();
    }
    if (!pagos.empty())
        throw boleto::Erro(QStringLiteral("Boletos liquidados ou de contas já recebidas não mudam de status: desfaça o recebimento"
                                          " pelo estorno em Contas a Receber.\r\rCód: ")
                           + ids_texto(pagos));
}

} // namespace

QString confere_taxas(const money::Decimal& taxas)
{
    return documentos::Validacao().numero(taxas, QStringLiteral("Total de Taxas")).texto();
}

int liquida_retorno(db::Database& db, const ContaBoleto& conta, const std::vector<BoletoALiquidar>& boletos,
                    const QDate& data, money::Centavos taxas, const Sessao& sessao)
{
    if (const QString recusa = confere_taxas(money::Decimal::de_centavos(taxas)); !recusa.isEmpty())
        throw db::Error(recusa);
    return db::emUnidade(db, [&] {
        int n = 0;
        const QString historico = QStringLiteral(" Liquidado em ") + data.toString(QStringLiteral("dd/MM/yy"));
        // A hundred receivables to a statement, one by one in the file's order inside it: each
        // settled only while still "a Receber" (the update takes the row, as a locked re-read
        // would), with the instalments renegotiated into it, its boleto and its book row, numbered
        // in the file's order. A title named twice, or renegotiated into one settled before it, is
        // no longer "a Receber" when its turn comes. The ids come as single-byte text: walking a
        // UTF-8 text counts its characters from its start at every step.
        db::Query liquida(db, QStringLiteral(
                                  "execute block (ids varchar(1200) character set ascii = :ids, d date = :d, h varchar(200) = :h, c integer = :c,"
                                  " u varchar(50) = :u)"
                                  " returns (idiconta integer, nomeconta type of column contasrec.nomeconta,"
                                  " descricao type of column icontas.descricao)"
                                  " as declare p integer = 1; declare f integer; declare idcontarec integer;"
                                  " declare grupo type of column contasrec.grupo; declare valor type of column contasrec.valor;"
                                  " declare cliente type of column contasrec.cliente; declare especie type of column contasrec.especie;"
                                  " declare idvenda type of column contasrec.idvenda; declare idos type of column contasrec.idos;"
                                  " declare idconsig type of column contasrec.idconsig;"
                                  " begin"
                                  "  while (p <= char_length(:ids)) do"
                                  "  begin"
                                  "   f = position(',', :ids, :p);"
                                  "   if (f = 0) then f = char_length(:ids) + 1;"
                                  "   idcontarec = cast(substring(:ids from :p for :f - :p) as integer);"
                                  "   p = f + 1;"
                                  "   update contasrec set situacao = 'Recebida', valordescjur = 0, valorpag = valor, datapag = :d"
                                  "    where idcontarec = :idcontarec and situacao = 'a Receber'"
                                  "    returning nomeconta, grupo, valor, cliente, especie, idvenda, idos, idconsig"
                                  "    into :nomeconta, :grupo, :valor, :cliente, :especie, :idvenda, :idos, :idconsig;"
                                  "   if (row_count > 0) then"
                                  "   begin"
                                  "    update contasrec set situacao = 'Recebida', valordescjur = 0, valorpag = valor, datapag = :d"
                                  "     where idcontarec_reparc = :idcontarec;"
                                  "    update contasrec_boletos set situacao2 = 'Liquidado', datapagto = :d, historico = :h"
                                  "     where idcontarec = :idcontarec;"
                                  "    idiconta = gen_id(gen_icontas_id, 1);"
                                  "    descricao = iif(coalesce(trim(:nomeconta), '') = '', 'Recebimento Boleto',"
                                  "     'Recebimento Boleto - ' || trim(:nomeconta));"
                                  "    insert into icontas (idiconta, idconta, data, descricao, grupo, valor, cliforne, formapagto,"
                                  "     idcontarec, idvenda, idos, idconsig, conciliada, usuario, associada) values (:idiconta, :c, :d, :descricao,"
                                  "     :grupo, :valor, :cliente, :especie, :idcontarec, :idvenda, :idos, :idconsig, :idcontarec, :u, 1);"
                                  "    suspend;"
                                  "   end"
                                  "  end"
                                  " end"));
        liquida.bind(QStringLiteral("d"), data)
            .bind(QStringLiteral("h"), historico.left(200))
            .bind(QStringLiteral("c"), conta.idconta)
            .bind(QStringLiteral("u"), sessao.login);
        db::Query corrige(db, QStringLiteral("update icontas set descricao = :descricao where idiconta = :id"));
        for (size_t inicio = 0; inicio < boletos.size(); inicio += kLote) {
            const size_t fim = std::min(boletos.size(), inicio + kLote);
            QStringList ids;
            for (size_t i = inicio; i < fim; ++i)
                ids << QString::number(boletos[i].idcontarec);
            liquida.bind(QStringLiteral("ids"), ids.join(u','));
            // a batch that meets a row another terminal holds is undone whole and tried again
            std::vector<db::Row> lote;
            for (int tentativa = 0;; ++tentativa) {
                try {
                    lote = db::emUnidade(db, [&] {
                        liquida.open();
                        return liquida.fetchAll();
                    });
                    break;
                } catch (const db::Error& e) {
                    liquida.close();
                    if (!e.isLockConflict() || tentativa >= 200)
                        throw;
                    QThread::msleep(50);
                }
            }
            for (const db::Row& r : lote) {
                // the statement trims spaces only; a name with other blanks at its ends is
                // written again as the program trims it
                const QString nome = r[1].toString().trimmed();
                const QString descricao = (nome.isEmpty() ? QStringLiteral("Recebimento Boleto")
                                                          : QStringLiteral("Recebimento Boleto - ") + nome)
                                              .left(150);
                if (r[2].toString() != descricao)
                    corrige.bind(QStringLiteral("descricao"), descricao).bind(QStringLiteral("id"), r[0]).exec();
                ++n;
            }
        }
        // fees of a return that settled nothing new were booked by the read that did
        if (n > 0 && taxas.valor() != 0)
            lanca_tarifa(db, conta.idconta, data, taxas, sessao);
        return n;
    });
}

void cancela_boletos(db::Database& db, const std::vector<int>& ids, const QString& motivo, const QDateTime& agora)
{
    db::emUnidade(db, [&] {
        recusa_liquidados(db, ids);
        const QString h = (QStringLiteral(" Cancelado em ") + agora.toString(QStringLiteral("dd/MM/yy - hh:mm"))
                           + QStringLiteral("  ") + motivo)
                              .left(200);
        for (int id : ids) {
            db::execute(db, QStringLiteral("update contasrec_boletos set situacao2 = 'Cancelado', historico = :h where idcontarec = :id"),
                        {{QStringLiteral("h"), h}, {QStringLiteral("id"), id}});
            db::execute(db, QStringLiteral("update contasrec set situacao = 'Cancelada' where idcontarec = :id"),
                        {{QStringLiteral("id"), id}});
        }
    });
}

void volta_novo(db::Database& db, const std::vector<int>& ids)
{
    db::emUnidade(db, [&] {
        recusa_liquidados(db, ids);
        for (int id : ids) {
            db::execute(db,
                        QStringLiteral("update contasrec_boletos set situacao2 = 'Novo', historico = null, dataremessa = null"
                                       " where idcontarec = :id"),
                        {{QStringLiteral("id"), id}});
            db::execute(db, QStringLiteral("update contasrec set situacao = 'a Receber' where idcontarec = :id"),
                        {{QStringLiteral("id"), id}});
        }
    });
}

std::vector<Recusa> recusas_liquidacao(db::Database& db, const std::vector<int>& ids)
{
    std::vector<Recusa> r;
    db::Query q(db, QStringLiteral("select b.situacao2, cr.situacao from contasrec cr"
                                   " join contasrec_boletos b on b.idcontarec = cr.idcontarec where cr.idcontarec = :id"));
    for (int id : ids) {
        q.bind(QStringLiteral("id"), id);
        q.open();
        if (q.eof())
            r.push_back({id, QStringLiteral("não localizado")});
        else if (q.value(0).toString() != kNovo && q.value(0).toString() != kRemessa)
            r.push_back({id, QStringLiteral("boleto ") + q.value(0).toString()});
        else if (q.value(1).toString() != QLatin1String("a Receber"))
            r.push_back({id, QStringLiteral("conta ") + q.value(1).toString()});
        q.close();
    }
    return r;
}

int conta_liquidacao(int escolhida, bool podeEscolher, int contaPadrao) { return podeEscolher ? escolhida : contaPadrao; }

void liquida_manual(db::Database& db, const std::vector<int>& ids, int idconta, const QDate& data, const QDateTime& agora,
                    const Sessao& sessao)
{
    db::emUnidade(db, [&] {
        const std::vector<Recusa> recusas = recusas_liquidacao(db, ids);
        if (!recusas.empty()) {
            QStringList t;
            for (const Recusa& x : recusas)
                t << QStringLiteral("%1 (%2)").arg(x.idcontarec).arg(x.motivo);
            throw boleto::Erro(QStringLiteral("Só boletos \"Novo\" ou \"Remessa\" de contas \"a Receber\" podem ser liquidados.\r\rCód: ")
                               + t.join(QStringLiteral(", ")));
        }
        const QVariant nome = db::scalar(db, QStringLiteral("select nome from contas where idconta = :c"), {{QStringLiteral("c"), idconta}});
        if (!nome.isValid())
            throw boleto::Erro(QStringLiteral("Conta %1 não localizada.").arg(idconta));
        const QString historico = QStringLiteral(" Liquidado em ") + agora.toString(QStringLiteral("dd/MM/yy - hh:mm"))
                                  + QStringLiteral(" - ") + nome.toString();
        for (int id : ids) {
            Recebivel r;
            if (!liquida_um(db, id, data, historico, &r))
                throw boleto::Erro(QStringLiteral("A conta %1 foi alterada em outro terminal.").arg(id));
            lanca_caixa(db, idconta, data, r.nomeconta.toString(), r, id, false, sessao.login);
        }
    });
}

} // namespace boletos
